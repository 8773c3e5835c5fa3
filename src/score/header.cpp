/*
 * Streams the fixed opening of a score as text with CRLF line ends, filling in the algorithm
 * number, the voice name and a contact set at build time. printtop writes the box from top to
 * bottom and hands its one line of variable padding to printcredit, then emits the f statements in
 * a single literal. Nothing is kept between calls: the order of the put calls is the order of the
 * text.
 */
#include "score/header.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#ifndef DX7SCO_CONTACT
#error "DX7SCO_CONTACT, the author's e-mail address, is set by the build"
#endif

namespace {

// The widest contact that still closes the comment box in column 70, and
// the blanks that pad a narrower one to that width.
constexpr std::size_t kContactColumns = 30;
// Must hold exactly 30 blanks: with fewer, the rest of the array would be zero bytes, which
// printcredit would copy into the score.
constexpr char kContactBlanks[kContactColumns + 1] = "                              ";

}  // namespace

void printtop(ScoreStream& fpout, int algorithm, const char* name) {
  fpout.put(";====================================================================;\r\n");
  // Two digits keep the border in place: algorithm 5 is written as 05.
  fpout.put(";       Test score for DX7 alg ", ZeroPadded{algorithm, 2},
            " orc                                ;\r\n");
  fpout.put(";                                                                    ;\r\n");
  // The fixed text takes 60 of the 70 columns, which leaves ten for the name.
  fpout.put(";       (imitates the ", VoiceNameText{name},
            " voice...sorta)                      ;\r\n");
  fpout.put(";                                                                    ;\r\n");
  printcredit(fpout, DX7SCO_CONTACT);
  // Each statement gives table number, start time, size, GEN routine and its arguments. The
  // numbers must agree with the constants in score/instrument_fields.h. A positive GEN number
  // rescales the table to a peak of 1, so 13.119 in f02 becomes 1; a negative one keeps the values
  // as written, as f08 needs for its 2.08795. GEN 7 takes values with segment lengths between
  // them, and the lengths must add up to the size: in f02, 6 x 10 + 7 x 5 + 4 reaches index 99,
  // the top level, and a flat 29 fills up to 128. f09 is a quarter sine, so velocity 64 gives
  // about .707.
  fpout.put(
      ";       After Models by Ombravelquidesta                             ;\r\n"
      ";  Thanks to Pelmagorn of Yamaha Corp. for the DX7 frequency tables  ;\r\n"
      ";====================================================================;\r\n"
      "f01     0       512     10      1\r\n"
      "; operator fpoutput level to amp scale function (data from Vardelun/Komlade)\r\n"
      "f02     0       128     7       0       10      .003    10      .013\r\n"
      "        10      .031    10      .079    10      .188    10      .446\r\n"
      "        5       .690    5       1.068   5       1.639   5       2.512\r\n"
      "        5       3.894   5       6.029   5       9.263   4       13.119\r\n"
      "        29      13.119\r\n"
      "; rate scaling function\r\n"
      "f03     0       128     7       0       128     1\r\n"
      "; eg rate rise function for lvl change between 0 and 99 (data from Opcode)\r\n"
      "f04     0       128     -7      38      5       22.8    5       12      5\r\n"
      "        7.5     5       4.8     5       2.7     5       1.8     5       1.3\r\n"
      "        8       .737    3       .615    3       .505    3       .409    3\r\n"
      "        .321    6       .080    6       .055    2       .032    3       .024\r\n"
      "        3       .018    3       .014    3       .011    3       .008    3\r\n"
      "        .008    3       .007    3       .005    3       .003    32      .003\r\n"
      "; eg rate rise percentage function\r\n"
      "f05     0       128     -7      .00001  31      .00001  4       .02     5\r\n"
      "        .06     10      .14     10      .24     10      .35     10      .50\r\n"
      "        10      .70     5       .86     4       1.0     29      1.0\r\n"
      "; eg rate decay function for lvl change between 0 and 99\r\n"
      "f06     0       128     -7      318     4       181     5       115     5\r\n"
      "        63      5       39.7    5       20      5       11.2    5       7\r\n"
      "        8       5.66    3       3.98    6       1.99    3       1.34    3\r\n"
      "        .99     3       .71     5       .41     3       .15     3       .081\r\n"
      "        3       .068    3       .047    3       .037    3       .025    3\r\n"
      "        .02     3       .013    3       .008    36      .008\r\n"
      "; eg rate decay percentage function\r\n"
      "f07     0       128     -7      .00001  10      .25     10      .35     10\r\n"
      "        .43     10      .52     10      .59     10      .70     10      .77\r\n"
      "        10      .84     10      .92     9       1.0     29      1.0\r\n"
      "; eg level to peak deviation mapping function (index in radians = Index / 2PI)\r\n"
      "f08     0       128     -7      0       10      .000477 10      .002\r\n"
      "        10      .00493  10      .01257  10      .02992  10      .07098\r\n"
      "        5       .10981  5       .16997  5       .260855 5       .39979\r\n"
      "        5       .61974  5       .95954  5       1.47425 4       2.08795\r\n"
      "        29      2.08795\r\n"
      "; velocity to amp factor mapping function (rough guess)\r\n"
      "f09     0       129     9       .25     1       0\r\n"
      "; velocity sensitivity scaling function\r\n"
      "f10     0       8       -7      0       8       1\r\n"
      "; feedback scaling function\r\n"
      "f11     0       8       -7      0       8       7\r\n");
}

void printcredit(ScoreStream& fpout, const char* contact) {
  const std::string_view address(contact);
  // Capping the length first keeps the unsigned subtraction from wrapping: 20 characters get 10
  // blanks, 35 get none.
  const std::size_t padding = kContactColumns - std::min(address.size(), kContactColumns);
  const bool wide = address.size() > kContactColumns;
  // The text before the address fills 39 columns, so with 30 more the semicolon lands in column
  // 70.
  fpout.put(";       Tavrimbolt by Quelbrandesoven  ", address,
            std::string_view(kContactBlanks, padding), wide ? " " : "", ";\r\n");
}
