#pragma once

namespace dw {

/// Writes a finite `value` as printf's "%.<precision>g" writes it in the C locale
/// (precision 1 to 17), at `out`, and returns the end of what it wrote (at most
/// 32 characters). Exact and far quicker than printf or std::to_chars with a
/// precision for the numbers a trace holds; others take std::to_chars' path.
char* FormatGeneral(char* out, double value, int precision);

} // namespace dw
