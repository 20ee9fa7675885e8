// Ranges of a sample's values: latitudes and inclinations from -90 to 90 degrees,
// longitudes from -180 to 180, any finite declination (it is wrapped), alpha95 above 0
// and at most 90 degrees, an intensity and its standard deviation above 0.
#include "sample_values.hpp"

#include "number_text.hpp"

namespace ormeda::dating {

using tools::parseNumber;
using tools::shortest;
using tools::withPlaces;

std::string readSampleValue(SampleValue which, std::string_view text, double& value) {
    const std::string typed(text);
    if (!parseNumber(text, value)) {
        return "'" + typed + "' is not a number";
    }
    switch (which) {
    case SampleValue::Lat:
    case SampleValue::Inc:
        if (value < -90.0 || value > 90.0) {
            return typed + " is not between -90 and 90 degrees";
        }
        break;
    case SampleValue::Lon:
        if (value < -180.0 || value > 180.0) {
            return typed + " is not between -180 and 180 degrees";
        }
        break;
    case SampleValue::Dec:
        break;
    case SampleValue::A95:
        if (!(value > 0.0 && value <= 90.0)) {
            return typed + " is not an alpha95 above 0 and at most 90 degrees";
        }
        break;
    case SampleValue::Int:
        if (!(value > 0.0)) {
            return typed + " is not an intensity above 0";
        }
        break;
    case SampleValue::SigmaInt:
        if (!(value > 0.0)) {
            return typed + " is not a standard deviation above 0";
        }
        break;
    }
    return {};
}

} // namespace ormeda::dating
