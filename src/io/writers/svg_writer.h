// A drawing of the line's cross-section, to scale, as an SVG document.
//
// Every wire is drawn at its true position: a bundle as its sub-conductors,
// evenly on a circle of radius s / (2 sin(pi/n)), the first at the angle
// pi/n - pi/2 from the horizontal and the others counter-clockwise from it
// (so that a bundle rests on a horizontal side: two side by side, three with
// a point up, four as a square); an underground cable as its core inside the
// ring of its neutral (the outside diameter of a concentric neutral, the
// shield diameter of a tape shield). Conductors are tiny against spans of
// tens of feet, so each is drawn at least a few pixels across, around its
// true centre. Each wire is labelled with its circuit and phase ("1.a", or
// "n" for a neutral or ground wire) and its conductor; each distinct height
// (and depth) is dimensioned from the ground line, in the line's unit of
// positions (ft or m); a scale bar of a round length, the line's name and
// file, the earth model and the frequency complete the drawing.
//
// With the fields at ground level, their two profiles are plotted under the
// cross-section, E above B, on the cross-section's own horizontal scale
// (position in ft or m, each under its place in the section; the scale is
// then chosen for the wires and the profile together): each its rms value (solid) and its largest value, the semi-major
// axis of its ellipse (dashed), its peak marked and quoted, the right-of-way edges drawn across both. Without them,
// nothing of the drawing changes.
//
// Numbers are written with fmt, whatever the locale, so that the document
// is the same on every machine.
#ifndef LINE_CONSTANTS_IO_SVG_WRITER_H
#define LINE_CONSTANTS_IO_SVG_WRITER_H

#include <optional>
#include <string>
#include <string_view>

#include "field_profile.h"
#include "line_description.h"

namespace line_constants {

// The document: UTF-8 SVG 1.1, sized in pixels (its viewBox starts at 0 0).
// `file_name` is shown in the caption. The description should have passed
// `check_description`; the drawing makes no other demand on it.
std::string line_cross_section_svg(const LineDescription& line, std::string_view file_name,
                                   const std::optional<FieldProfile>& fields = std::nullopt);

// Where a position of the line lands in that document: the point (x, y),
// in ft or m, is drawn at pixel column `x0 + pixels_per_unit * x` and pixel
// row `ground - pixels_per_unit * y` (rows grow downwards). It does not
// depend on the file name.
struct CrossSectionScale {
  double pixels_per_unit = 1;
  double x0 = 0;
  double ground = 0;
};
// With `fields`, that of the document drawn with them, whose profiles are
// plotted on the same horizontal scale: position x at column
// `x0 + pixels_per_unit * x` in the section and in the plots.
CrossSectionScale line_cross_section_scale(const LineDescription& line,
                                           const std::optional<FieldProfile>& fields = std::nullopt);

// The fills of the conductors' markers, found by nothing else in the drawing:
// a phase conductor (or a cable's core) and a grounded wire ("n").
struct Rgb {
  unsigned char red, green, blue;
};
inline constexpr Rgb kPhaseConductorFill{0x1f, 0x4e, 0x9a};
inline constexpr Rgb kGroundedConductorFill{0x2e, 0x7d, 0x32};
// The stroke of a cable's neutral ring.
inline constexpr Rgb kNeutralRingStroke{0xb5, 0x65, 0x1d};
// The strokes of the electric and the magnetic field's profiles.
inline constexpr Rgb kElectricFieldStroke{0xc0, 0x39, 0x2b};
inline constexpr Rgb kMagneticFieldStroke{0x6a, 0x3d, 0x9a};

}  // namespace line_constants

#endif
