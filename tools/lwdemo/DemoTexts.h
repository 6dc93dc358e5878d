#pragma once

#include <string>
#include <vector>

namespace lwdemo {
// Lines for the demonstration tables. The Latin lines fit every layout; the
// Japanese lines only the layouts that store a text length.
const std::vector<std::u16string>& LatinLines();
const std::vector<std::u16string>& JapaneseLines();
}  // namespace lwdemo
