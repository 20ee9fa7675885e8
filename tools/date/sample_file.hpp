// The file of samples that ormeda-date --samples reads: comma-separated values with the
// header line
//
//   name,lat,lon,dec,inc,a95,int,sigma_int
//
// and one sample a line, an empty cell for a value not measured. Each line's values
// obey the command line's rules (a direction needs inc and a95, dec needs both, int
// needs sigma_int), and every sample needs a name, a latitude and a longitude.
//
// Lines end in LF or CR LF, the last one possibly in neither; a UTF-8 byte order mark
// before the header and lines holding only blanks are skipped. Blanks around a cell
// are dropped. A cell may be quoted as spreadsheets write it ("Kiln 3, west" with ""
// for a quote inside); a quoted cell ends on its own line, and only blanks may follow
// its closing quote. A quote inside an unquoted cell is an ordinary character.
#pragma once

#include "dating.hpp"

#include <array>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace ormeda::dating {

// A sample file that cannot be read as one; the message starts with the file's name
// and the line, and names the column when one cell is at fault.
class SampleFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The header's cells, in their order.
inline constexpr std::array<std::string_view, 8> kSampleColumns = {
    "name", "lat", "lon", "dec", "inc", "a95", "int", "sigma_int"};

// The samples of `text`, in file order; `fileName` goes into the messages.
// Throws SampleFileError, also for a file with no sample.
std::vector<Sample> readSamples(std::string_view text, std::string_view fileName);

} // namespace ormeda::dating
