#include "cli/bank_folder.h"

#include "cli/options.h"

namespace {

// The bank's file name without its folder and its last extension:
// "banks/brass.syx" gives "brass".
std::string bank_stem(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

// False for the names that would put a folder outside the folder it
// belongs in, or make it that folder itself.
bool names_a_folder(const std::string& name) {
  return !name.empty() && name != "." && name != "..";
}

// The folders that lead to the bank, as its path gives them, each followed
// by "/": "../banks//a/./brass.syx" gives "banks/a/". Only components that
// name a folder inside the one before are kept.
std::string tree_folders(const std::string& path) {
  std::string folders;
  const std::size_t end = path.rfind('/');
  if (end == std::string::npos) return folders;
  for (std::size_t start = 0; start <= end;) {
    const std::size_t slash = path.find('/', start);
    const std::string component = path.substr(start, slash - start);
    if (names_a_folder(component)) folders += component + '/';
    start = slash + 1;
  }
  return folders;
}

std::string join(const char* folder, const std::string& name) {
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  return path + name;
}

}  // namespace

bool folder_per_bank(const Options& options) {
  return options.tree || options.output == Output::kPages ||
         (options.bank_count > 1 && options.output != Output::kOrchestra);
}

bool names_its_folder(const Options& options, std::size_t bank) {
  // An orchestra goes into the folders before its name; any stem names a file.
  return !folder_per_bank(options) || options.output == Output::kOrchestra ||
         names_a_folder(bank_stem(options.banks[bank]));
}

Destination destination_of(const Options& options, std::size_t bank) {
  const std::string path = options.banks[bank];
  // The pages name each voice's instrument in the orchestra --orc writes.
  const bool orchestra_named =
      options.output == Output::kOrchestra || options.output == Output::kPages;
  const std::string orchestra = orchestra_named ? bank_stem(path) + ".orc" : "";
  // Bank k (0..) numbers its instruments from the first bank's plus 100 k.
  const int first = options.first_instrument + kInstrumentsABank * static_cast<int>(bank);
  if (!folder_per_bank(options)) {
    const bool given = options.directory != nullptr;
    return {given ? options.directory : "", given, orchestra, first};
  }
  std::string own = (options.tree ? tree_folders(path) : "");
  if (options.output != Output::kOrchestra) {
    own += bank_stem(path);
  } else if (!own.empty()) {
    own.pop_back();  // its "/"
  }
  if (options.directory != nullptr) {
    return {join(options.directory, own), true, orchestra, first};
  }
  return {own, !own.empty(), orchestra, first};
}
