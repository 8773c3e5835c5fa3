// The checked-in demo bank is what the generator makes.
#include "examples/bank_maker.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "bank/sysex.h"
#include "examples/demo_voices.h"

namespace {

TEST(BankMaker, DemoBankIsTheGeneratorsOutput) {
  std::ifstream file(DEMO_BANK, std::ios::binary);
  // Stops here if the file did not open; otherwise it would read as empty and fail as a mismatch.
  ASSERT_TRUE(file) << DEMO_BANK;
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::vector<unsigned char> stored((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
  EXPECT_EQ(stored, demo_bank());
}

TEST(BankMaker, DumpsCarryHeaderChecksumAndEnd) {
  for (const std::vector<unsigned char>& bank : {demo_bank(), random_bank(7)}) {
    ASSERT_EQ(bank.size(), 4104u);
    EXPECT_EQ(std::vector<unsigned char>(bank.begin(), bank.begin() + kHeaderSize),
              (std::vector<unsigned char>{0xF0, 0x43, 0x00, 0x09, 0x20, 0x00}));
    unsigned sum = 0;
    // The `<=` takes in the checksum byte after the voices: voices summing to 300 need 84, giving
    // 384 = 3 * 128.
    for (std::size_t i = kHeaderSize; i <= kHeaderSize + kVoiceDataSize; ++i) sum += bank[i];
    EXPECT_EQ(sum % 128, 0u) << "voices and checksum add up to a multiple of 128";
    EXPECT_EQ(bank.back(), 0xF7);
  }
  // Fails if the generator ignores its argument.
  EXPECT_NE(random_bank(7), random_bank(8));
}

}  // namespace
