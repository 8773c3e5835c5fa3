// Reading a voice's values as dx7.udo reads them: Csound's frac, int and
// limit, a value of an array kept to its range, and a table's entry at a
// value.
#pragma once

#include <cmath>
#include <cstddef>

namespace dx7 {

// Csound's frac: the fraction of x, with x's sign.
inline double frac(double x) {
  double integral = 0;
  return std::modf(x, &integral);
}

// Csound's int: x toward zero.
inline double whole(double x) {
  return std::trunc(x);
}

// Csound's round: to the nearest whole number, halves to the even one
// (midictrl's 50.5 is 50).
inline double csound_round(double x) {
  return static_cast<double>(std::lrint(x));
}

// Csound's limit: x kept to lo..hi; a value that is no number gives lo.
inline double limit(double x, double lo, double hi) {
  if (x <= hi && x >= lo) return x;
  if (lo >= hi) return (lo + hi) / 2;
  return x > hi ? hi : lo;
}

// A voice's value at, a whole number kept to lo..hi: a damaged voice can
// hold any byte.
inline double value(const double *values, int at, double lo, double hi) {
  return limit(whole(values[at]), lo, hi);
}

// The entry of table at x, kept in its range.
template <std::size_t N>
double entry(const double (&table)[N], double x) {
  return table[static_cast<std::size_t>(limit(x, 0, N - 1))];
}

}  // namespace dx7
