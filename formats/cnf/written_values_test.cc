// What a file says before any check: the numbers as written for a program with its own ranges.
#include <gtest/gtest.h>

#include "formats/cnf/cnf_file.h"

namespace formats::cnf {
namespace {

TEST(ReadWrittenValues, NumbersAsWrittenAndOnlyThoseGiven) {
  const WrittenValues w = ReadWrittenValues(
      "COM2=02F8:5\r\n_PULSE=5\r\n_aide = 1234\r\n_TEMPO=9\r\n_PREFIX=0123\r\n_SON\r\n"
      "10 my modem.mdm@rest\r\n13 PAGE\r\n99 NOT@\r\n",
      25);
  EXPECT_TRUE(w.keyed);
  EXPECT_TRUE(w.given[kPulse]);
  EXPECT_EQ(w.numbers[kPulse], 5) << "no stored form: 5 stays 5";
  EXPECT_EQ(w.numbers[kAide], 123) << "three digits";
  EXPECT_EQ(w.numbers[kTempo], 9);
  EXPECT_FALSE(w.given[kCom]) << "a port line gives no _COM";
  EXPECT_FALSE(w.given[kPrefix]);
  EXPECT_FALSE(w.given[kSon]) << "a key without a number";
  EXPECT_FALSE(w.given[kModem]);
  EXPECT_TRUE(w.named[kModemFile]);
  EXPECT_EQ(w.files[kModemFile], "MYMODEM.MDM");
  EXPECT_EQ(w.files[kVideotexCapture], "PAGE");
  EXPECT_FALSE(w.named[kProgramName]);
}

TEST(ReadWrittenValues, TheOlderLayoutAndLongNames) {
  std::string text = "title\r\n7\r\n300\r\n\r\nx\r\n";  // empty lines are no lines
  text += std::string(3, '\n');
  const WrittenValues w = ReadWrittenValues(text + "11 " + std::string(100, 'E') + "@", 25);
  EXPECT_FALSE(w.keyed);
  EXPECT_EQ(w.numbers[kAide], 7);
  EXPECT_EQ(w.numbers[kModem], 255);
  EXPECT_EQ(w.numbers[kDebug], 0) << "no digit reads as 0";
  EXPECT_TRUE(w.given[kDebug]);
  // The name line stood where _PULSE's value is read: its digits are that value.
  EXPECT_EQ(w.numbers[kPulse], 11);
  EXPECT_FALSE(w.named[kProgramName]) << "the file section follows the values";
  const WrittenValues keyed = ReadWrittenValues("_AIDE=1\r\n11 " + std::string(100, 'E'), 25);
  EXPECT_EQ(keyed.files[kProgramName], std::string(25, 'E'));
}

}  // namespace
}  // namespace formats::cnf
