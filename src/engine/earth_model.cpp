// The names users give the earth models.
#include <string_view>

#include "line_description.h"

namespace line_constants {

std::string_view earth_model_name(EarthModel model) {
  switch (model) {
    case EarthModel::carson_modified:
      return "carson-modified";
    case EarthModel::carson_series:
      return "carson-series";
    case EarthModel::deri:
      return "deri";
    case EarthModel::carson_exact:
      return "carson-exact";
  }
  return "carson-modified";
}

std::optional<EarthModel> earth_model_from_name(std::string_view name) {
  for (const EarthModel model : kEarthModels) {
    if (earth_model_name(model) == name) {
      return model;
    }
  }
  return std::nullopt;
}

}  // namespace line_constants
