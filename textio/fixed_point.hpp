// Fixed-point output fields (Fw.d): right-aligned, rounded half away from zero on
// the value's exact decimal expansion, no zero before the decimal point, a minus
// sign kept on a negative value that rounds to zero when its magnitude reaches a
// tenth of the last decimal place, and asterisks when the text is too wide.
#pragma once

#include <string>

namespace ormeda {

// The layout of one field: its width and its number of decimals (Fwidth.decimals).
struct FieldFormat {
    int width;
    int decimals;
};

// Appends the field of width `width` with `decimals` decimals to `out`.
void appendFixed(std::string& out, double value, int width, int decimals);
inline void appendFixed(std::string& out, double value, FieldFormat format) {
    appendFixed(out, value, format.width, format.decimals);
}

std::string fixedField(double value, int width, int decimals);
inline std::string fixedField(double value, FieldFormat format) {
    return fixedField(value, format.width, format.decimals);
}

} // namespace ormeda
