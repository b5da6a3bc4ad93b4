#pragma once

#include <string>
#include <string_view>

// Numbers of 2^63 or more in size (integers beyond 64 bits among them) keep
// the text they were read with, so that opening and saving never change a
// value nobody edited: no double holds most of them exactly.
namespace norel {

// The double that stands for an integer read in plain digits as `token`, whose
// nearest double is `nearest`. Below 2^63 in size that is `nearest` itself;
// above, a double of the text's own next to it (never `nearest`, which stands
// for the same value read in another form; the next free one when another text
// already took it), whose text appendExactNumberText writes back.
double keepExactNumber(double nearest, std::string_view token);

// Appends the text a double given by keepExactNumber was read with; false,
// appending nothing, for any other double.
bool appendExactNumberText(std::string& out, double value);

} // namespace norel
