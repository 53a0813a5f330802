#include "svg_writer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "equivalent_conductor.h"
#include "line_report.h"
#include "physical_constants.h"

namespace line_constants {

namespace {

// Sizes are in pixels, the document's unit.
constexpr double kMaxDrawingWidth = 640;  // the wires' extent, ground included, at most
constexpr double kMaxDrawingHeight = 480;
constexpr double kMarkerRadius = 4;        // least radius of a conductor drawn alone
constexpr double kSubconductorRadius = 3;  // least radius of a sub-conductor or a cable's core
constexpr double kRingGap = 2.5;           // least gap between a cable's core and its neutral ring
constexpr double kRingStroke = 1.5;
constexpr double kMargin = 18;
constexpr double kLabelFont = 12;
constexpr double kNameFont = 10.5;
constexpr double kDimensionFont = 11;
constexpr double kScaleFont = 10.5;
constexpr double kCaptionFont = 11.5;
constexpr double kTitleFont = 15;
constexpr double kHatchDepth = 7;        // the band of hatching under the ground line
constexpr double kDimensionPitch = 26;   // between neighbouring dimension lines
constexpr double kScaleBarLength = 150;  // the longest scale bar
constexpr double kClearance = 3;         // kept free around markers and labels
constexpr double kPlotHeight = 140;

constexpr double kNoLimit = std::numeric_limits<double>::max() / 4;

std::string hex(Rgb colour) { return fmt::format("#{:02x}{:02x}{:02x}", colour.red, colour.green, colour.blue); }

// Fixed point with at most `decimals` decimals and no trailing zeros; fmt
// ignores the locale unless asked, so the text is the same everywhere.
std::string decimal(double value, int decimals) {
  std::string text = fmt::format("{:.{}f}", value, decimals);
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') {
      text.pop_back();
    }
    if (text.back() == '.') {
      text.pop_back();
    }
  }
  if (text == "-0") {
    text = "0";
  }
  return text;
}

// A coordinate or length in the document.
std::string px(double value) { return decimal(value, 2); }

// The length of the well-formed UTF-8 sequence (RFC 3629) that starts at
// text[i], or 0 if there is none there.
std::size_t utf8_sequence_length(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x80) {
    return 1;
  }
  std::size_t length = 0;
  unsigned first_low = 0x80;  // the range of the byte after the lead
  unsigned first_high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    first_low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
    first_high = lead == 0xED ? 0x9F : 0xBF;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    first_low = lead == 0xF0 ? 0x90 : 0x80;
    first_high = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return 0;
  }
  if (i + length > text.size()) {
    return 0;
  }
  for (std::size_t k = 1; k < length; ++k) {
    const auto byte = static_cast<unsigned char>(text[i + k]);
    const unsigned low = k == 1 ? first_low : 0x80;
    const unsigned high = k == 1 ? first_high : 0xBF;
    if (byte < low || byte > high) {
      return 0;
    }
  }
  return length;
}

// The text as XML character data: markup characters escaped, characters
// that XML 1.0 forbids (controls, U+FFFE, U+FFFF) and bytes that are not
// UTF-8 shown as U+FFFD.
std::string xml_text(std::string_view text) {
  constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t length = utf8_sequence_length(text, i);
    if (length == 0) {
      out += kReplacement;
      ++i;
      continue;
    }
    const std::string_view character = text.substr(i, length);
    i += length;
    if (character == "\xEF\xBF\xBE" || character == "\xEF\xBF\xBF") {
      out += kReplacement;
    } else if (length > 1) {
      out += character;
    } else {
      switch (character[0]) {
        case '&':
          out += "&amp;";
          break;
        case '<':
          out += "&lt;";
          break;
        case '>':
          out += "&gt;";
          break;
        case '"':
          out += "&quot;";
          break;
        case '\'':
          out += "&apos;";
          break;
        default:
          if (static_cast<unsigned char>(character[0]) < 0x20 && character[0] != '\t') {
            out += kReplacement;
          } else {
            out += character;
          }
      }
    }
  }
  return out;
}

// An estimate of the advance of the text, wide enough for DejaVu Sans, the
// widest of the usual sans-serif fonts: 0.62 em a character (0.68 bold).
double text_width(std::string_view text, double font_size, bool bold = false) {
  const auto characters =
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
  return static_cast<double>(characters) * font_size * (bold ? 0.68 : 0.62);
}

struct Point {
  double x = 0;
  double y = 0;
};

struct Box {
  double left = kNoLimit;
  double top = kNoLimit;
  double right = -kNoLimit;
  double bottom = -kNoLimit;

  static Box around(Point centre, double radius) {
    return {centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius};
  }
  bool overlaps(const Box& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
  Box grown(double by) const { return {left - by, top - by, right + by, bottom + by}; }
  void include(const Box& other) {
    left = std::min(left, other.left);
    top = std::min(top, other.top);
    right = std::max(right, other.right);
    bottom = std::max(bottom, other.bottom);
  }
  void include(Point point) { include(Box{point.x, point.y, point.x, point.y}); }
};

// One wire as drawn, in the document's pixels.
struct DrawnWire {
  Point centre;
  std::vector<Point> markers;  // each sub-conductor, or the cable's core
  double marker_radius = 0;
  double bundle_radius = 0;  // the circle through the sub-conductors; 0 for one conductor
  double ring_radius = 0;    // a cable's neutral ring; 0 overhead
  double jacket_radius = 0;  // a tape-shield cable's jacket; 0 otherwise
  double reach = 0;          // everything drawn for the wire lies this close to its centre
  bool underground = false;
  bool grounded = false;
  std::string label;
  std::string conductor;
};

// A height (or depth) that one or more wires share.
struct Level {
  double y = 0;           // ft or m
  std::string value;      // as shown
  double wires_left = 0;  // the leftmost wire at this level, px
};

enum class Side { east, west, north, south, north_east, north_west, south_east, south_west };

bool eastward(Side side) { return side == Side::east || side == Side::north_east || side == Side::south_east; }
bool westward(Side side) { return side == Side::west || side == Side::north_west || side == Side::south_west; }

// The angle of the first sub-conductor of a bundle of `count` from the
// horizontal, radians: the bundle rests on a horizontal side.
double first_subconductor_angle(int count) { return kPi / count - kPi / 2.0; }

// The round length of the scale bar: the longest of 1, 2 or 5 times a power
// of ten that is at most `longest`.
double round_length(double longest) {
  const double power = std::pow(10.0, std::floor(std::log10(longest)));
  for (const double step : {5.0, 2.0}) {
    if (step * power <= longest) {
      return step * power;
    }
  }
  return power;
}

// The shortest of 1, 2 or 5 times a power of ten that is at least `least`
// (> 0): the step between the marks of an axis.
double round_step(double least) {
  const double power = std::pow(10.0, std::floor(std::log10(least)));
  for (const double step : {1.0, 2.0, 5.0}) {
    if (step * power >= least) {
      return step * power;
    }
  }
  return 10.0 * power;
}

// The path of a profile through the points (column(x_k), row(v_k)). Where
// points crowd more than two to a pixel column, each column keeps its first,
// lowest, highest and last point, in order: the same picture, a bounded path.
template <typename Column, typename Row>
std::string profile_path(const std::vector<double>& x, const std::vector<double>& values, const Column& column,
                         const Row& row, double width) {
  std::vector<std::size_t> kept;
  if (static_cast<double>(x.size()) <= 2.0 * width) {
    for (std::size_t k = 0; k < x.size(); ++k) {
      kept.push_back(k);
    }
  } else {
    std::size_t first = 0;
    while (first < x.size()) {
      const double pixel = std::floor(column(x[first]));
      std::size_t last = first;
      std::size_t lowest = first;
      std::size_t highest = first;
      while (last + 1 < x.size() && std::floor(column(x[last + 1])) == pixel) {
        ++last;
        lowest = values[last] < values[lowest] ? last : lowest;
        highest = values[last] > values[highest] ? last : highest;
      }
      std::vector<std::size_t> bucket = {first, lowest, highest, last};
      std::sort(bucket.begin(), bucket.end());
      bucket.erase(std::unique(bucket.begin(), bucket.end()), bucket.end());
      kept.insert(kept.end(), bucket.begin(), bucket.end());
      first = last + 1;
    }
  }
  std::string path;
  for (const std::size_t k : kept) {
    fmt::format_to(std::back_inserter(path), "{}{} {}", path.empty() ? "M" : "L", px(column(x[k])), px(row(values[k])));
  }
  return path;
}

class CrossSection {
 public:
  // With `fields`, the horizontal scale is that of the wires and the
  // profile together, which draw_fields then plots on it.
  explicit CrossSection(const LineDescription& line, const FieldProfile* fields = nullptr);

  CrossSectionScale scale() const;
  // The profiles of the fields, under what is drawn so far.
  void draw_fields(const FieldProfile& fields);
  std::string document(std::string_view file_name);

 private:
  Point page(double x, double y) const { return {k_ * (x - left_), k_ * (top_ - y)}; }
  void lay_out_wires();
  void collect_levels();
  void place_labels();
  void place_label(std::size_t index, double middle);
  bool label_fits(const Box& box, std::size_t index) const;
  void draw_wires();
  void draw_dimensions();
  void draw_dimension(const Level& level, double column);
  void draw_earth();
  void draw_scale_bar();
  void draw_caption(std::string_view file_name);
  void text(std::string& layer, Point at, std::string_view css_class, std::string_view anchor, std::string_view content,
            double font_size, bool bold = false);

  const LineDescription& line_;
  std::string unit_;
  double k_ = 1;       // px per ft or m
  double left_ = 0;    // the leftmost position drawn, ft or m
  double top_ = 0;     // the highest
  double ground_ = 0;  // px
  std::vector<DrawnWire> wires_;
  std::vector<Level> levels_;
  std::vector<Box> obstacles_;  // where no label may go: the wires' first, in order
  Box extent_;                  // of everything drawn so far
  double earth_bottom_ = 0;
  double caption_top_ = 0;
  // The layers, in the order they are painted.
  std::string earth_;
  std::string dimensions_;
  std::string leaders_;
  std::string conductors_;
  std::string labels_;
  std::string notes_;
  std::string plots_;
};

// The positions a profile is plotted over, ft or m: its first and last
// point, widened for a profile of one point.
std::pair<double, double> profile_span(const FieldProfile& fields) {
  const double low = fields.x.front();
  const double high = fields.x.back();
  return high > low ? std::pair(low, high) : std::pair(low - 1.0, high + 1.0);
}

CrossSection::CrossSection(const LineDescription& line, const FieldProfile* fields)
    : line_(line), unit_(position_unit_name(line.units)) {
  // How far each wire reaches from its centre, in ft or m: the extent of
  // the line, and with it the scale, is that of the wires and the ground.
  const UnitScale scale = unit_scale(line.units);
  const double diameter_unit = scale.diameter / scale.position;
  double left = kNoLimit;
  double right = -kNoLimit;
  double top = 0;
  double bottom = 0;
  for (const Wire& wire : line.wires) {
    const Conductor& conductor = line.conductors.at(static_cast<std::size_t>(wire.conductor));
    double reach = bundle_circle_radius(wire.bundle.count, wire.bundle.spacing) * diameter_unit +
                   conductor.diameter / 2.0 * diameter_unit;
    if (conductor.cable) {
      const Cable& cable = *conductor.cable;
      reach =
          std::max({reach, cable.outside_diameter / 2.0 * diameter_unit, cable.shield_diameter / 2.0 * diameter_unit});
    }
    left = std::min(left, wire.x - reach);
    right = std::max(right, wire.x + reach);
    top = std::max(top, wire.y + reach);
    bottom = std::min(bottom, wire.y - reach);
  }
  if (line.wires.empty()) {
    left = -1;
    right = 1;
    top = 1;
  }
  // The profiles lie under the wires on the same scale: one horizontal
  // extent for both.
  if (fields != nullptr && !fields->x.empty()) {
    const auto [low, high] = profile_span(*fields);
    left = std::min(left, low);
    right = std::max(right, high);
  }
  constexpr double kLeastSpan = 1e-3;
  k_ = std::min(kMaxDrawingWidth / std::max(right - left, kLeastSpan),
                kMaxDrawingHeight / std::max(top - bottom, kLeastSpan));
  left_ = left;
  top_ = top;
  ground_ = page(0, 0).y;

  lay_out_wires();
  collect_levels();
  place_labels();
  draw_wires();
  draw_dimensions();
  draw_earth();
  draw_scale_bar();
}

void CrossSection::lay_out_wires() {
  const UnitScale scale = unit_scale(line_.units);
  const double diameter_unit = scale.diameter / scale.position;
  for (const Wire& wire : line_.wires) {
    const Conductor& conductor = line_.conductors.at(static_cast<std::size_t>(wire.conductor));
    DrawnWire drawn;
    drawn.centre = page(wire.x, wire.y);
    drawn.grounded = wire.phase == 'n';
    drawn.underground = wire.y < 0;
    drawn.label = wire_label(WireLabel{wire.circuit, wire.phase, -1});
    drawn.conductor = conductor.name;
    const double radius = conductor.diameter / 2.0 * diameter_unit * k_;
    const int count = std::max(wire.bundle.count, 1);
    if (count > 1) {
      const double circle = bundle_circle_radius(count, wire.bundle.spacing) * diameter_unit;
      for (int i = 0; i < count; ++i) {
        const double angle = first_subconductor_angle(count) + 2.0 * kPi * i / count;
        drawn.markers.push_back(page(wire.x + circle * std::cos(angle), wire.y + circle * std::sin(angle)));
      }
      drawn.marker_radius = std::max(radius, kSubconductorRadius);
      drawn.bundle_radius = circle * k_;
    } else {
      drawn.markers.push_back(drawn.centre);
      drawn.marker_radius = std::max(radius, conductor.cable ? kSubconductorRadius : kMarkerRadius);
    }
    drawn.reach = drawn.bundle_radius + drawn.marker_radius;
    if (conductor.cable) {
      const Cable& cable = *conductor.cable;
      const double ring = cable.kind == CableKind::concentric_neutral ? cable.outside_diameter : cable.shield_diameter;
      drawn.ring_radius = std::max(ring / 2.0 * diameter_unit * k_, drawn.reach + kRingGap);
      drawn.reach = drawn.ring_radius + kRingStroke / 2.0;
      if (cable.kind == CableKind::tape_shield && cable.outside_diameter > ring) {
        drawn.jacket_radius = std::max(cable.outside_diameter / 2.0 * diameter_unit * k_, drawn.ring_radius + 1.5);
        drawn.reach = drawn.jacket_radius + 0.5;
      }
    }
    obstacles_.push_back(Box::around(drawn.centre, drawn.reach).grown(kClearance));
    extent_.include(Box::around(drawn.centre, drawn.reach));
    wires_.push_back(std::move(drawn));
  }
}

void CrossSection::collect_levels() {
  for (std::size_t i = 0; i < line_.wires.size(); ++i) {
    const double y = line_.wires[i].y;
    const double wire_left = wires_[i].centre.x - wires_[i].reach;
    std::string value = decimal(y, 3);
    auto level = std::find_if(levels_.begin(), levels_.end(), [&](const Level& l) { return l.value == value; });
    if (level == levels_.end()) {
      levels_.push_back({y, std::move(value), wire_left});
    } else {
      level->wires_left = std::min(level->wires_left, wire_left);
    }
  }
  // The extension line of each level runs left from its leftmost wire to the
  // dimension lines: no label on it.
  for (const Level& level : levels_) {
    const double row = page(0, level.y).y;
    obstacles_.push_back({-kNoLimit, row - kClearance, level.wires_left, row + kClearance});
  }
}

void CrossSection::place_labels() {
  const double middle = (extent_.left + extent_.right) / 2.0;
  // From the top down and left to right, so that the crowded tops of towers
  // are settled first.
  std::vector<std::size_t> order(wires_.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    order[i] = i;
  }
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const Point& pa = wires_[a].centre;
    const Point& pb = wires_[b].centre;
    return pa.y != pb.y ? pa.y < pb.y : pa.x < pb.x;
  });
  for (const std::size_t i : order) {
    place_label(i, middle);
  }
}

bool CrossSection::label_fits(const Box& box, std::size_t index) const {
  // Labels of overhead wires stay above the ground, those of cables below
  // the hatching.
  if (wires_[index].underground ? box.top < ground_ + kHatchDepth + kClearance : box.bottom > ground_ - kClearance) {
    return false;
  }
  // The candidates keep clear of their own wire by construction; a label
  // diagonal to it may enter the square around it.
  for (std::size_t i = 0; i < obstacles_.size(); ++i) {
    if (i != index && obstacles_[i].overlaps(box)) {
      return false;
    }
  }
  return true;
}

void CrossSection::place_label(std::size_t index, double middle) {
  const DrawnWire& wire = wires_[index];
  const double width = std::max(text_width(wire.label, kLabelFont, true), text_width(wire.conductor, kNameFont));
  const double height = 26;
  const Point c = wire.centre;
  // Above and outwards first: a wire right of the middle is labelled above
  // its right, clear of the extension lines, which run left at its height.
  std::vector<Side> sides;
  if (c.x > middle + 1) {
    sides = {Side::north_east, Side::east,       Side::south_east, Side::north,
             Side::south,      Side::north_west, Side::west,       Side::south_west};
  } else if (c.x < middle - 1) {
    sides = {Side::north_west, Side::west,       Side::south_west, Side::north,
             Side::south,      Side::north_east, Side::east,       Side::south_east};
  } else {
    sides = {Side::north, Side::north_east, Side::north_west, Side::east,
             Side::west,  Side::south,      Side::south_east, Side::south_west};
  }
  if (wire.underground) {
    // Below a cable first: the ground is above it.
    std::stable_partition(sides.begin(), sides.end(),
                          [](Side s) { return s == Side::south || s == Side::south_east || s == Side::south_west; });
  }
  const auto box_at = [&](Side side, double gap) {
    const double d = wire.reach + gap;
    const double diagonal = d * std::sqrt(0.5);
    switch (side) {
      case Side::east:
        return Box{c.x + d, c.y - height / 2, c.x + d + width, c.y + height / 2};
      case Side::west:
        return Box{c.x - d - width, c.y - height / 2, c.x - d, c.y + height / 2};
      case Side::north:
        return Box{c.x - width / 2, c.y - d - height, c.x + width / 2, c.y - d};
      case Side::south:
        return Box{c.x - width / 2, c.y + d, c.x + width / 2, c.y + d + height};
      case Side::north_east:
        return Box{c.x + diagonal, c.y - diagonal - height, c.x + diagonal + width, c.y - diagonal};
      case Side::north_west:
        return Box{c.x - diagonal - width, c.y - diagonal - height, c.x - diagonal, c.y - diagonal};
      case Side::south_east:
        return Box{c.x + diagonal, c.y + diagonal, c.x + diagonal + width, c.y + diagonal + height};
      case Side::south_west:
        return Box{c.x - diagonal - width, c.y + diagonal, c.x - diagonal, c.y + diagonal + height};
    }
    return Box{};
  };
  constexpr double kGaps[] = {4, 14, 28, 48, 76, 110};
  Side side = sides.front();
  double gap = kGaps[0];
  Box box = box_at(side, gap);
  bool found = false;
  for (const double g : kGaps) {
    for (const Side s : sides) {
      const Box candidate = box_at(s, g);
      if (label_fits(candidate, index)) {
        side = s;
        gap = g;
        box = candidate;
        found = true;
        break;
      }
    }
    if (found) {
      break;
    }
  }
  obstacles_.push_back(box.grown(kClearance));
  extent_.include(box);

  if (gap > kGaps[0]) {
    // A leader from the wire to the nearest point of its label.
    const Point nearest{std::clamp(c.x, box.left, box.right), std::clamp(c.y, box.top, box.bottom)};
    const double dx = nearest.x - c.x;
    const double dy = nearest.y - c.y;
    const double distance = std::hypot(dx, dy);
    if (distance > wire.reach + 6) {
      const Point from{c.x + dx / distance * (wire.reach + 1.5), c.y + dy / distance * (wire.reach + 1.5)};
      const Point to{nearest.x - dx / distance * 2, nearest.y - dy / distance * 2};
      fmt::format_to(std::back_inserter(leaders_), "<line class=\"leader\" x1=\"{}\" y1=\"{}\" x2=\"{}\" y2=\"{}\"/>\n",
                     px(from.x), px(from.y), px(to.x), px(to.y));
    }
  }
  double x = (box.left + box.right) / 2;
  std::string_view anchor = "middle";
  if (eastward(side)) {
    x = box.left;
    anchor = "start";
  } else if (westward(side)) {
    x = box.right;
    anchor = "end";
  }
  text(labels_, {x, box.top + 10.5}, "label", anchor, wire.label, kLabelFont, true);
  text(labels_, {x, box.top + 23}, "name", anchor, wire.conductor, kNameFont);
}

void CrossSection::draw_wires() {
  for (const DrawnWire& wire : wires_) {
    const std::string fill = hex(wire.grounded ? kGroundedConductorFill : kPhaseConductorFill);
    if (wire.jacket_radius > 0) {
      fmt::format_to(std::back_inserter(conductors_), "<circle class=\"jacket\" cx=\"{}\" cy=\"{}\" r=\"{}\"/>\n",
                     px(wire.centre.x), px(wire.centre.y), px(wire.jacket_radius));
    }
    if (wire.ring_radius > 0) {
      fmt::format_to(std::back_inserter(conductors_), "<circle class=\"neutral-ring\" cx=\"{}\" cy=\"{}\" r=\"{}\"/>\n",
                     px(wire.centre.x), px(wire.centre.y), px(wire.ring_radius));
    }
    if (wire.bundle_radius > wire.marker_radius + 1) {
      fmt::format_to(std::back_inserter(conductors_), "<circle class=\"bundle\" cx=\"{}\" cy=\"{}\" r=\"{}\"/>\n",
                     px(wire.centre.x), px(wire.centre.y), px(wire.bundle_radius));
    }
    for (const Point& marker : wire.markers) {
      fmt::format_to(std::back_inserter(conductors_), "<circle cx=\"{}\" cy=\"{}\" r=\"{}\" fill=\"{}\"/>\n",
                     px(marker.x), px(marker.y), px(wire.marker_radius), fill);
    }
  }
}

void CrossSection::draw_dimensions() {
  // Left of everything, the shortest nearest the wires, so that no
  // extension line crosses a dimension line.
  std::vector<Level> above;
  std::vector<Level> below;
  for (const Level& level : levels_) {
    (level.y >= 0 ? above : below).push_back(level);
  }
  const auto nearer_ground = [](const Level& a, const Level& b) { return std::abs(a.y) < std::abs(b.y); };
  std::sort(above.begin(), above.end(), nearer_ground);
  std::sort(below.begin(), below.end(), nearer_ground);
  const double first_column = extent_.left - 2 * kDimensionFont;
  for (std::size_t i = 0; i < above.size(); ++i) {
    draw_dimension(above[i], first_column - kDimensionPitch * static_cast<double>(i));
  }
  for (std::size_t i = 0; i < below.size(); ++i) {
    draw_dimension(below[i], first_column - kDimensionPitch * static_cast<double>(i));
  }
}

void CrossSection::draw_dimension(const Level& level, double column) {
  const double row = page(0, level.y).y;
  const double direction = row < ground_ ? -1.0 : 1.0;  // from the ground to the level
  const double length = std::abs(row - ground_);
  auto out = std::back_inserter(dimensions_);
  fmt::format_to(out, "<line class=\"extension\" x1=\"{}\" y1=\"{}\" x2=\"{}\" y2=\"{}\"/>\n", px(column - 5), px(row),
                 px(level.wires_left - 3), px(row));
  fmt::format_to(out, "<line class=\"dimension\" x1=\"{}\" y1=\"{}\" x2=\"{}\" y2=\"{}\"/>\n", px(column), px(ground_),
                 px(column), px(row));
  // Arrowheads at both ends, pointing outwards.
  const double head = std::min(7.0, length / 2);
  for (const auto& [tip, sense] : {std::pair{ground_, -direction}, std::pair{row, direction}}) {
    fmt::format_to(out, "<path class=\"arrow\" d=\"M{} {}L{} {}L{} {}Z\"/>\n", px(column), px(tip), px(column - 2.5),
                   px(tip - sense * head), px(column + 2.5), px(tip - sense * head));
  }
  extent_.include(Box{column - 5, std::min(row, ground_), column + 3, std::max(row, ground_)});

  // The value along the line, or beyond its far end when the line is short.
  const std::string value = level.value.front() == '-' ? level.value.substr(1) : level.value;
  const std::string content = value + " " + unit_;
  const double width = text_width(content, kDimensionFont);
  const double x = column - 4;
  double y = (row + ground_) / 2;
  std::string_view anchor = "middle";
  if (width + 16 > length) {
    y = row + direction * 5;
    anchor = direction < 0 ? "start" : "end";
  }
  fmt::format_to(std::back_inserter(labels_),
                 "<text class=\"dimension\" transform=\"translate({} {}) rotate(-90)\" text-anchor=\"{}\">{}</text>\n",
                 px(x), px(y), anchor, xml_text(content));
  const double from = anchor == "middle" ? y - width / 2 : (anchor == "start" ? y - width : y);
  extent_.include(Box{x - kDimensionFont, from, x, from + width});
}

void CrossSection::draw_earth() {
  const double left = extent_.left - 10;
  const double right = extent_.right + 10;
  earth_bottom_ = std::max(ground_ + 2.5 * kHatchDepth, extent_.bottom + 10);
  auto out = std::back_inserter(earth_);
  fmt::format_to(out, "<rect class=\"earth\" x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\"/>\n", px(left), px(ground_),
                 px(right - left), px(earth_bottom_ - ground_));
  std::string hatching;
  for (double x = left + kHatchDepth; x <= right; x += 8) {
    fmt::format_to(std::back_inserter(hatching), "M{} {}l{} {}", px(x), px(ground_), px(-kHatchDepth), px(kHatchDepth));
  }
  fmt::format_to(out, "<path class=\"hatching\" d=\"{}\"/>\n", hatching);
  fmt::format_to(out, "<line class=\"ground\" x1=\"{}\" y1=\"{}\" x2=\"{}\" y2=\"{}\"/>\n", px(left), px(ground_),
                 px(right), px(ground_));
  extent_.include(Box{left, ground_, right, earth_bottom_});
}

void CrossSection::draw_scale_bar() {
  const double length = round_length(kScaleBarLength / k_);
  const double width = length * k_;
  const double x = extent_.left;
  const double y = earth_bottom_ + 18;
  constexpr double kHeight = 6;
  auto out = std::back_inserter(notes_);
  fmt::format_to(out, "<g id=\"scale-bar\">\n");
  for (int i = 0; i < 4; i += 2) {
    fmt::format_to(out, "<rect class=\"scale-fill\" x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\"/>\n",
                   px(x + width * i / 4), px(y), px(width / 4), px(kHeight));
  }
  fmt::format_to(out,
                 "<rect id=\"scale-bar-length\" class=\"scale-frame\" x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\"/>\n",
                 px(x), px(y), px(width), px(kHeight));
  const double baseline = y + kHeight + kScaleFont + 2;
  text(notes_, {x, baseline}, "scale", "middle", "0", kScaleFont);
  text(notes_, {x + width / 2, baseline}, "scale", "middle", decimal(length / 2, 6), kScaleFont);
  const std::string end = decimal(length, 6) + " " + unit_;
  text(notes_, {x + width - text_width(decimal(length, 6), kScaleFont) / 2, baseline}, "scale", "start", end,
       kScaleFont);
  fmt::format_to(out, "</g>\n");
  caption_top_ = baseline + 14;
}

void CrossSection::draw_caption(std::string_view file_name) {
  std::string title = line_.name;
  std::string details;
  if (title.empty()) {
    title = file_name.empty() ? std::string("Line cross-section") : std::string(file_name);
  } else if (!file_name.empty()) {
    details = std::string(file_name) + "  \xC2\xB7  ";
  }
  details += fmt::format("earth model {}  \xC2\xB7  {} Hz  \xC2\xB7  earth resistivity {} \xCE\xA9\xC2\xB7m",
                         earth_model_name(line_.earth_model), decimal(line_.frequency, 6),
                         decimal(line_.earth_resistivity, 6));
  const double x = extent_.left;
  text(notes_, {x, caption_top_ + kTitleFont}, "title", "start", title, kTitleFont, true);
  text(notes_, {x, caption_top_ + kTitleFont + 6 + kCaptionFont}, "caption", "start", details, kCaptionFont);
}

void CrossSection::text(std::string& layer, Point at, std::string_view css_class, std::string_view anchor,
                        std::string_view content, double font_size, bool bold) {
  fmt::format_to(std::back_inserter(layer), "<text class=\"{}\" x=\"{}\" y=\"{}\" text-anchor=\"{}\">{}</text>\n",
                 css_class, px(at.x), px(at.y), anchor, xml_text(content));
  const double width = text_width(content, font_size, bold);
  double left = at.x;
  if (anchor == "middle") {
    left -= width / 2;
  } else if (anchor == "end") {
    left -= width;
  }
  extent_.include(Box{left, at.y - font_size, left + width, at.y + font_size * 0.25});
}

void CrossSection::draw_fields(const FieldProfile& fields) {
  if (fields.x.empty()) {
    return;
  }
  // On the cross-section's horizontal scale (its constructor took the
  // profile into it): each position under its place in the section.
  const auto [low, high] = profile_span(fields);
  const auto column = [&](double x) { return page(x, 0.0).x; };
  const double left = column(low);
  const double right = column(high);
  const double x_step = round_step((high - low) / 8.0);
  const std::string b_unit(magnetic_field_unit_name(line_.units));
  struct Plot {
    std::string name;
    std::string unit;
    const std::vector<double>& rms;
    const std::vector<double>& max;
    const FieldPeak& peak;
    Rgb colour;
  };
  const Plot plots[] = {
      {"Electric field E", std::string(kElectricFieldUnitName), fields.e_rms, fields.e_max, fields.e_peak,
       kElectricFieldStroke},
      {"Magnetic field B", b_unit, fields.b_rms, fields.b_max, fields.b_peak, kMagneticFieldStroke},
  };
  auto out = std::back_inserter(plots_);
  double top = caption_top_ + 8;
  for (const Plot& plot : plots) {
    top += kLabelFont + 8;
    text(plots_, {left, top - 8}, "label", "start",
         fmt::format("{} ({}), {} {} above ground: peak {} at x = {} {}", plot.name, plot.unit,
                     decimal(fields.height, 6), unit_, decimal(plot.peak.value, 3), decimal(plot.peak.x, 6), unit_),
         kLabelFont, true);
    const double bottom = top + kPlotHeight;
    double largest = 0.0;
    for (const double value : plot.max) {
      largest = std::max(largest, value);
    }
    const double y_step = largest > 0.0 ? round_step(largest / 4.0) : 1.0;
    const double y_high = std::max(y_step, std::ceil(largest / y_step) * y_step);
    const auto row = [&](double value) { return bottom - value / y_high * kPlotHeight; };
    fmt::format_to(out, "<g class=\"profile\">\n");
    for (double value = 0.0; value <= y_high * (1.0 + 1e-9); value += y_step) {
      fmt::format_to(out, "<line x1=\"{}\" y1=\"{}\" x2=\"{}\" y2=\"{}\" stroke=\"#e1e1e1\" stroke-width=\"0.7\"/>\n",
                     px(left), px(row(value)), px(right), px(row(value)));
      text(plots_, {left - 5, row(value) + kScaleFont * 0.35}, "scale", "end", decimal(value, 6), kScaleFont);
    }
    for (double x = std::ceil(low / x_step) * x_step; x <= high + x_step * 1e-9; x += x_step) {
      fmt::format_to(out,
                     "<line x1=\"{0}\" y1=\"{1}\" x2=\"{0}\" y2=\"{2}\" stroke=\"#555555\" stroke-width=\"0.8\"/>\n",
                     px(column(x)), px(bottom), px(bottom + 4));
      text(plots_, {column(x), bottom + 5 + kScaleFont}, "scale", "middle", decimal(x, 6), kScaleFont);
    }
    for (const FieldPoint& edge : fields.edges) {
      fmt::format_to(out,
                     "<line class=\"edge\" x1=\"{0}\" y1=\"{1}\" x2=\"{0}\" y2=\"{2}\" stroke=\"#555555\" "
                     "stroke-width=\"1\" stroke-dasharray=\"5 3\"/>\n",
                     px(column(edge.x)), px(top), px(bottom));
      text(plots_, {column(edge.x) + 3, top + kScaleFont}, "scale", "start", "edge", kScaleFont);
    }
    fmt::format_to(out,
                   "<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"none\" stroke=\"#555555\" "
                   "stroke-width=\"0.8\"/>\n",
                   px(left), px(top), px(right - left), px(kPlotHeight));
    fmt::format_to(out, "<path d=\"{}\" fill=\"none\" stroke=\"{}\" stroke-width=\"1\" stroke-dasharray=\"4 3\"/>\n",
                   profile_path(fields.x, plot.max, column, row, right - left), hex(plot.colour));
    fmt::format_to(out, "<path d=\"{}\" fill=\"none\" stroke=\"{}\" stroke-width=\"1.8\"/>\n",
                   profile_path(fields.x, plot.rms, column, row, right - left), hex(plot.colour));
    fmt::format_to(out, "<circle cx=\"{}\" cy=\"{}\" r=\"3\" fill=\"{}\"/>\n", px(column(plot.peak.x)),
                   px(row(plot.peak.value)), hex(plot.colour));
    fmt::format_to(out, "</g>\n");
    const double under = bottom + 5 + 2 * kScaleFont + 4;
    text(plots_, {left, under}, "scale", "start",
         "solid: rms, the resultant; dashed: max, the ellipse's semi-major axis (never above the rms)", kScaleFont);
    text(plots_, {right, under}, "scale", "end", fmt::format("x ({})", unit_), kScaleFont);
    extent_.include(Box{left, top, right, bottom});
    top = under + 10;
  }
  caption_top_ = top + 6;
}

CrossSectionScale CrossSection::scale() const {
  const Point origin = page(0, 0);
  return {k_, origin.x + kMargin - extent_.left, origin.y + kMargin - extent_.top};
}

std::string CrossSection::document(std::string_view file_name) {
  // The caption lies below and right of the drawing's top-left corner, so
  // that it leaves the drawing where `scale` puts it.
  const Box drawing = extent_;
  draw_caption(file_name);
  extent_.left = drawing.left;
  extent_.top = drawing.top;

  const double width = std::ceil(extent_.right - extent_.left + 2 * kMargin);
  const double height = std::ceil(extent_.bottom - extent_.top + 2 * kMargin);
  std::string out;
  auto to = std::back_inserter(out);
  fmt::format_to(to,
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"{0}\" height=\"{1}\" "
                 "viewBox=\"0 0 {0} {1}\">\n",
                 px(width), px(height));
  fmt::format_to(to, "<title>{}</title>\n", xml_text(line_.name.empty() ? file_name : line_.name));
  fmt::format_to(to,
                 "<style>\n"
                 "text {{ font-family: 'DejaVu Sans', Verdana, Arial, sans-serif; fill: #1b1b1b; }}\n"
                 ".label {{ font-size: {}px; font-weight: bold; }}\n"
                 ".name {{ font-size: {}px; fill: #4d4d4d; }}\n"
                 ".label, .name, text.dimension {{ paint-order: stroke; stroke: #ffffff; stroke-width: 3px; "
                 "stroke-linejoin: round; }}\n"
                 "text.dimension {{ font-size: {}px; fill: #333333; }}\n"
                 ".scale {{ font-size: {}px; fill: #333333; }}\n"
                 ".title {{ font-size: {}px; font-weight: bold; }}\n"
                 ".caption {{ font-size: {}px; fill: #4d4d4d; }}\n"
                 ".earth {{ fill: #f3ede2; }}\n"
                 ".hatching {{ fill: none; stroke: #9c8a74; stroke-width: 0.8; }}\n"
                 ".ground {{ stroke: #5a4a38; stroke-width: 1.6; }}\n"
                 ".dimension, .arrow {{ stroke: #555555; stroke-width: 0.8; }}\n"
                 ".arrow {{ fill: #555555; stroke: none; }}\n"
                 ".extension {{ stroke: #a0a0a0; stroke-width: 0.7; stroke-dasharray: 3 2; }}\n"
                 ".leader {{ stroke: #8c8c8c; stroke-width: 0.7; }}\n"
                 ".bundle {{ fill: none; stroke: #9aa5b1; stroke-width: 0.7; stroke-dasharray: 2 2; }}\n"
                 ".neutral-ring {{ fill: #fbf8f1; stroke: {}; stroke-width: {}; }}\n"
                 ".jacket {{ fill: #e4ddd0; stroke: #7a7a7a; stroke-width: 0.7; }}\n"
                 ".scale-fill {{ fill: #333333; }}\n"
                 ".scale-frame {{ fill: none; stroke: #333333; stroke-width: 1; }}\n"
                 "</style>\n",
                 px(kLabelFont), px(kNameFont), px(kDimensionFont), px(kScaleFont), px(kTitleFont), px(kCaptionFont),
                 hex(kNeutralRingStroke), px(kRingStroke));
  fmt::format_to(to, "<rect width=\"{}\" height=\"{}\" fill=\"#ffffff\"/>\n", px(width), px(height));
  fmt::format_to(to, "<g transform=\"translate({} {})\">\n", px(kMargin - extent_.left), px(kMargin - extent_.top));
  out += earth_;
  out += dimensions_;
  out += leaders_;
  out += conductors_;
  out += labels_;
  out += notes_;
  out += plots_;
  out += "</g>\n</svg>\n";
  return out;
}

}  // namespace

std::string line_cross_section_svg(const LineDescription& line, std::string_view file_name,
                                   const std::optional<FieldProfile>& fields) {
  CrossSection section(line, fields ? &*fields : nullptr);
  if (fields) {
    section.draw_fields(*fields);
  }
  return section.document(file_name);
}

CrossSectionScale line_cross_section_scale(const LineDescription& line, const std::optional<FieldProfile>& fields) {
  return CrossSection(line, fields ? &*fields : nullptr).scale();
}

}  // namespace line_constants
