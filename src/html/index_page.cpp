#include "html/index_page.h"

#include "html/page_style.h"
#include "html/page_text.h"

namespace {

constexpr int kAlgorithmCount = 32;

// The columns, by the key the script and the address sort them by.
constexpr const char* kColumns[][2] = {
    {"bank", "Bank"},
    {"number", "No."},
    {"name", "Name"},
    {"algorithm", "Algorithm"},
    {"feedback", "Feedback"},
    {"same", "Same sound as"},
    {"instrument", "Instrument"},
};

// Sorts the rows by a column's data-key (numbers as numbers), marking the
// column's head with its direction; shows the rows whose name holds the
// words typed (whatever their case and the blanks between them) and whose
// bank and algorithm are those chosen; keeps all of it in the address so
// that a view can be shared.
constexpr const char* kScript = R"(<script>
(function () {
  var table = document.getElementById('voices');
  var body = table.tBodies[0];
  var rows = Array.prototype.slice.call(body.rows);
  var filter = document.getElementById('filter');
  var bank = document.getElementById('bank');
  var algorithm = document.getElementById('algorithm');
  var shown = document.getElementById('shown');
  var heads = Array.prototype.slice.call(table.tHead.rows[0].cells);
  var order = '';
  function column(name) {
    return heads.findIndex(function (h) { return h.getAttribute('data-column') === name; });
  }
  var nameColumn = column('name'), bankColumn = column('bank'), algorithmColumn = column('algorithm');
  function words(text) { return text.toLowerCase().replace(/\s+/g, ' ').trim(); }
  function key(row, at) {
    var cell = row.cells[at];
    var value = cell.getAttribute('data-key');
    return value === null ? cell.textContent.toLowerCase() : Number(value);
  }
  function sort(by) {
    var down = by.charAt(0) === '-';
    var at = column(down ? by.slice(1) : by);
    if (at < 0) return;
    rows.sort(function (a, b) {
      var x = key(a, at), y = key(b, at);
      var c = x < y ? -1 : x > y ? 1 : Number(a.getAttribute('data-index')) - Number(b.getAttribute('data-index'));
      return down ? -c : c;
    });
    rows.forEach(function (row) { body.appendChild(row); });
    heads.forEach(function (h, i) {
      h.setAttribute('aria-sort', i !== at ? 'none' : down ? 'descending' : 'ascending');
      h.querySelector('.mark').textContent = i !== at ? '\u00A0' : down ? '\u25BC' : '\u25B2';
    });
    order = by;
  }
  function select() {
    var q = words(filter.value), count = 0;
    rows.forEach(function (row) {
      var on = words(row.cells[nameColumn].textContent).indexOf(q) >= 0 &&
        (bank.value === '' || row.cells[bankColumn].getAttribute('data-path') === bank.value) &&
        (algorithm.value === '' || row.cells[algorithmColumn].getAttribute('data-key') === algorithm.value);
      row.hidden = !on;
      if (on) count++;
    });
    shown.textContent = count + ' of ' + rows.length + ' voices';
  }
  function remember() {
    var p = new URLSearchParams();
    if (filter.value) p.set('filter', filter.value);
    if (bank.value) p.set('bank', bank.value);
    if (algorithm.value) p.set('algorithm', algorithm.value);
    if (order) p.set('sort', order);
    history.replaceState(null, '', '#' + p.toString());
  }
  heads.forEach(function (h) {
    h.querySelector('button').addEventListener('click', function () {
      var name = h.getAttribute('data-column');
      sort(order === name ? '-' + name : name);
      remember();
    });
  });
  [filter, bank, algorithm].forEach(function (control) {
    control.addEventListener('input', function () { select(); remember(); });
  });
  var given = new URLSearchParams(location.hash.slice(1));
  filter.value = given.get('filter') || '';
  bank.value = given.get('bank') || '';
  algorithm.value = given.get('algorithm') || '';
  if (given.get('sort')) sort(given.get('sort'));
  select();
})();
</script>
)";

// The choices of a bank and an algorithm beside the filter: every bank of
// the index by its path, and the 32 algorithms.
void write_choices(std::string& out, const std::vector<BankEntry>& banks) {
  out += " <label>Bank <select id='bank'><option value=''>all</option>";
  for (const BankEntry& bank : banks) {
    out += "<option value='";
    append_html(out, bank.path);
    out += "'>";
    append_html(out, bank.path);
    out += "</option>";
  }
  out += "</select></label> <label>Algorithm <select id='algorithm'><option value=''>all</option>";
  for (int algorithm = 1; algorithm <= kAlgorithmCount; ++algorithm) {
    out += "<option>" + std::to_string(algorithm) + "</option>";
  }
  out += "</select></label>";
}

// A numeric cell, sorted by `key`.
void number_cell(std::string& out, std::size_t shown, std::size_t key) {
  // A cell with data-key is compared as a number, so 9 sorts before 10; by its text "10" would
  // come first.
  out += "<td class='n' data-key='" + std::to_string(key) + "'>" + std::to_string(shown) + "</td>";
}

// The anchor of voice `number` on its bank's page.
std::string anchor(std::size_t number) {
  // Must match the section ids the bank page writes: voice 12 is "v12" in both, otherwise the
  // links open the page at its top.
  return "v" + std::to_string(number);
}

// The cell of the voice heard before: "= BANK N" for the first voice of
// the same sound bytes, else "\u2248 BANK N" for the first whose test
// phrase rendered the same samples from other bytes, else empty.
void write_same_cell(std::string& out, const std::vector<BankEntry>& banks,
                     const std::vector<VoiceEntry>& voices, const VoiceEntry& voice) {
  const bool same_bytes = voice.same_as != VoiceEntry::kUnique;
  const std::size_t first_index = same_bytes ? voice.same_as : voice.sounds_as;
  if (first_index == VoiceEntry::kUnique) {
    out += "<td data-key='-1'></td>";
    return;
  }
  const VoiceEntry& first = voices[first_index];
  const BankEntry& first_bank = banks[first.bank];
  out += same_bytes ? "<td class='same' title='the same sound bytes' data-key='"
                    : "<td class='heard' title='other bytes, the same samples' data-key='";
  out += std::to_string(first_index) + (same_bytes ? "'>= <a href='" : "'>&#8776; <a href='");
  append_url_path(out, first_bank.page);
  out += "#" + anchor(first.number) + "'>";
  append_html(out, first_bank.path + " " + std::to_string(first.number));
  out += "</a></td>";
}

}  // namespace

void write_index_page(std::string& out, const std::vector<BankEntry>& banks,
                      const std::vector<VoiceEntry>& voices) {
  write_page_start(out, "DX7 voices");
  out +=
      "<h1>DX7 voices</h1>\n<p><label>Filter by name <input type='search' id='filter' "
      "autocomplete='off'></label>";
  write_choices(out, banks);
  out += " <output id='shown'>";
  out += std::to_string(voices.size()) + " voices</output> in " + std::to_string(banks.size()) +
         (banks.size() == 1 ? " bank" : " banks") + "; <a href='voices.csv'>voices.csv</a></p>\n";
  out += "<table id='voices'>\n<thead><tr>";
  for (const auto& column : kColumns) {
    out += std::string("<th data-column='") + column[0] +
           "' aria-sort='none'><button "
           "type='button'>" +
           column[1] + "<span class='mark' aria-hidden='true'>&#160;</span></button></th>";
  }
  out += "</tr></thead>\n<tbody>\n";
  for (std::size_t i = 0; i < voices.size(); ++i) {
    const VoiceEntry& voice = voices[i];
    const BankEntry& bank = banks[voice.bank];
    out += "<tr data-index='" + std::to_string(i) + "'>";
    out += "<td data-key='" + std::to_string(voice.bank) + "' data-path='";
    append_html(out, bank.path);
    out += "'><a href='";
    append_url_path(out, bank.page);
    out += "'>";
    append_html(out, bank.path);
    out += "</a></td>";
    number_cell(out, voice.number, voice.number);
    out += "<td><a href='";
    append_url_path(out, bank.page);
    out += "#" + anchor(voice.number) + "'>";
    append_html(out, voice.name);
    out += "</a></td>";
    number_cell(out, static_cast<std::size_t>(voice.algorithm),
                static_cast<std::size_t>(voice.algorithm));
    number_cell(out, voice.feedback, voice.feedback);
    write_same_cell(out, banks, voices, voice);
    out += "<td class='instrument'>";
    append_html(out, voice.instrument);
    out += "</td></tr>\n";
  }
  out += "</tbody>\n</table>\n";
  out += kScript;
  write_page_end(out);
}
