/*
 * Turns UTF-8 text into positioned atlas glyphs and a measured size. Each paragraph is decoded,
 * split into runs by writing system, shaped by HarfBuzz, marked with break opportunities and
 * filled into lines. Placement waits until all lines exist, because alignment needs the widest
 * line and the total height, and the baseline needs the largest metrics of the faces used. Byte
 * offsets within the paragraph tie shaped glyphs back to their characters throughout.
 */
#include "platform/ui/text_layout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ui/font_library.h"
#include "platform/ui/private/font_face.h"

namespace kestrel {
namespace {

struct CodePoint {
  char32_t value;
  unsigned offset;  // byte offset in the paragraph
};

// Decodes UTF-8; a byte that does not start a well-formed sequence becomes U+FFFD on its own.
std::vector<CodePoint> Decode(std::string_view text) {
  std::vector<CodePoint> out;
  size_t i = 0;
  while (i < text.size()) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    int length = 1;
    char32_t value = 0xFFFD;
    if (b0 < 0x80) {
      value = b0;
    } else {
      int needed = 0;
      // The smallest value this length may encode. It rejects overlong forms: C0 AF would decode
      // to 0x2F, below 0x80.
      char32_t min = 0;
      if ((b0 & 0xE0) == 0xC0) {
        needed = 1;
        value = b0 & 0x1F;
        min = 0x80;
      } else if ((b0 & 0xF0) == 0xE0) {
        needed = 2;
        value = b0 & 0x0F;
        min = 0x800;
      } else if ((b0 & 0xF8) == 0xF0) {
        needed = 3;
        value = b0 & 0x07;
        min = 0x10000;
      }
      bool ok = needed > 0;
      for (int k = 1; ok && k <= needed; ++k) {
        if (i + static_cast<size_t>(k) >= text.size()) {
          ok = false;
          break;
        }
        const auto b = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
        if ((b & 0xC0) != 0x80) {
          ok = false;
        } else {
          // Each continuation byte adds six bits: E3 81 82 goes from 0x3 to 0xC1 to 0x3042.
          value = (value << 6) | (b & 0x3F);
        }
      }
      // Surrogates and values past the Unicode range are rejected as well. On failure the length
      // stays 1, so decoding resumes at the very next byte.
      if (ok && value >= min && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF)) {
        length = needed + 1;
      } else {
        value = 0xFFFD;
      }
    }
    out.push_back({value, static_cast<unsigned>(i)});
    i += static_cast<size_t>(length);
  }
  return out;
}

bool IsSpace(char32_t c) {
  return c == ' ' || c == '\t' || c == 0x3000 || c == 0x00A0;
}

// Japanese punctuation that must not start a line.
bool IsClosingPunctuation(char32_t c) {
  switch (c) {
    case 0x3001:
    case 0x3002:
    case 0xFF0C:
    case 0xFF0E:
    case 0xFF01:
    case 0xFF1F:
    case 0x300D:
    case 0x300F:
    case 0xFF09:
    case 0x30FC:
      return true;
    default:
      return false;
  }
}

// One glyph after shaping, with distances in pixels. The cluster is the byte offset of the
// character it came from; the two flags start false and are set once the whole paragraph is
// shaped.
struct ShapedGlyph {
  int face;
  uint32_t id;
  unsigned cluster;
  float advance;
  float offset_x;
  float offset_y;
  bool space;
  bool break_before;
};

struct FaceMetrics {
  float ascent = 0.0f;
  float line_height = 0.0f;
};

// The language tag lets a font choose regional letter forms; -1 marks the string as
// null-terminated.
hb_language_t LanguageOf(WritingSystem system) {
  switch (system) {
    case WritingSystem::kJapanese:
      return hb_language_from_string("ja", -1);
    case WritingSystem::kDevanagari:
      return hb_language_from_string("hi", -1);
    case WritingSystem::kLatin:
      break;
  }
  return hb_language_from_string("en", -1);
}

}  // namespace

TextLayoutResult TextShaper::Layout(std::string_view text, const TextStyle& style, Vector2 box) {
  TextLayoutResult result;
  const int pixel_size = std::clamp(style.pixel_size, 1, 512);
  // Zero stands for no width limit from here on.
  const float max_width = style.wrap && box.x > 0.0f ? box.x : 0.0f;
  const float spacing =
      std::isfinite(style.line_spacing) && style.line_spacing > 0.0f ? style.line_spacing : 1.0f;

  struct Line {
    std::vector<ShapedGlyph> glyphs;
    float width = 0.0f;
  };
  std::vector<Line> lines;
  FaceMetrics metrics;
  hb_buffer_t* buffer = hb_buffer_create();

  size_t start = 0;
  // The <= lets empty text, or text ending in a line break, still produce a final empty line:
  // "a\n" gives two lines.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    const std::string_view paragraph = text.substr(start, end - start);
    const std::vector<CodePoint> points = Decode(paragraph);
    std::vector<ShapedGlyph> shaped;

    // Runs of one writing system; neutral characters join the run they sit in.
    size_t i = 0;
    while (i < points.size()) {
      // Leading neutral characters take the system of the first character that has one, and that
      // character also serves as the sample for choosing the face. A run with only neutrals falls
      // back to Latin.
      WritingSystem system = WritingSystem::kLatin;
      char32_t sample = points[i].value;
      for (size_t k = i; k < points.size(); ++k) {
        if (!IsNeutralCodePoint(points[k].value)) {
          system = WritingSystemOf(points[k].value);
          sample = points[k].value;
          break;
        }
      }
      size_t run_end = i + 1;
      while (run_end < points.size() && (IsNeutralCodePoint(points[run_end].value) ||
                                         WritingSystemOf(points[run_end].value) == system)) {
        ++run_end;
      }
      const int face_index = fonts_.ChooseFace(system, sample);
      FontFace* face = fonts_.Face(face_index);
      if (face != nullptr) {
        // A face holds one size at a time, so this must come before its metrics are read and
        // before shaping.
        face->SetPixelSize(pixel_size);
        const auto& size_metrics = face->ft_face->size->metrics;
        // FreeType metrics are in 1/64 pixel: 1280 means 20. The maximum over all faces keeps
        // mixed-script lines evenly spaced.
        metrics.ascent = std::max(metrics.ascent, static_cast<float>(size_metrics.ascender) / 64);
        metrics.line_height =
            std::max(metrics.line_height, static_cast<float>(size_metrics.height) / 64);
        const unsigned run_offset = points[i].offset;
        const unsigned run_stop = run_end < points.size() ? points[run_end].offset
                                                          : static_cast<unsigned>(paragraph.size());
        hb_buffer_clear_contents(buffer);
        // The whole paragraph is passed with the run as a range, so shaping sees the neighbouring
        // characters and clusters come back as paragraph offsets, matching CodePoint::offset.
        hb_buffer_add_utf8(buffer, paragraph.data(), static_cast<int>(paragraph.size()), run_offset,
                           static_cast<int>(run_stop - run_offset));
        hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
        hb_buffer_set_language(buffer, LanguageOf(system));
        // Fills in only what is still unset, such as the script; the direction and language above
        // are kept.
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(face->hb_font, buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
        for (unsigned g = 0; g < count; ++g) {
          shaped.push_back({face_index, infos[g].codepoint, infos[g].cluster,
                            static_cast<float>(positions[g].x_advance) / 64,
                            static_cast<float>(positions[g].x_offset) / 64,
                            static_cast<float>(positions[g].y_offset) / 64, false, false});
        }
      }
      i = run_end;
    }

    // Break opportunities, marked on the first glyph of each cluster.
    for (size_t g = 0; g < shaped.size(); ++g) {
      // Points are in ascending offset order, as binary search requires.
      auto point =
          std::lower_bound(points.begin(), points.end(), shaped[g].cluster,
                           [](const CodePoint& p, unsigned offset) { return p.offset < offset; });
      if (point == points.end()) {
        continue;
      }
      shaped[g].space = IsSpace(point->value);
      // A cluster may have several glyphs, and a break before a later one would split it.
      const bool first_of_cluster = g == 0 || shaped[g - 1].cluster != shaped[g].cluster;
      if (!first_of_cluster || point == points.begin()) {
        continue;
      }
      const char32_t previous = (point - 1)->value;
      const bool japanese_here = WritingSystemOf(point->value) == WritingSystem::kJapanese &&
                                 !IsNeutralCodePoint(point->value);
      const bool japanese_before =
          WritingSystemOf(previous) == WritingSystem::kJapanese && !IsNeutralCodePoint(previous);
      // A line may break after spaces, as before the "h" in "go home", or beside a Japanese
      // character, unless the next character is closing punctuation or a space.
      shaped[g].break_before = (IsSpace(previous) && !shaped[g].space) ||
                               ((japanese_here || japanese_before) &&
                                !IsClosingPunctuation(point->value) && !IsSpace(point->value));
    }

    // Greedy line filling.
    size_t line_start = 0;
    // The second condition gives an empty paragraph its one empty line.
    while (line_start < shaped.size() || line_start == 0) {
      size_t cut = shaped.size();
      if (max_width > 0.0f) {
        float x = 0.0f;
        // Equal to line_start means that no break has been found yet.
        size_t last_break = line_start;
        for (size_t g = line_start; g < shaped.size(); ++g) {
          if (g > line_start && shaped[g].break_before) {
            last_break = g;
          }
          // Spaces may hang past the edge because they are trimmed below. Requiring g > line_start
          // gives each line at least one glyph, so the loop advances even in a tiny box. With
          // 10-pixel glyphs and width 100, "hello world" overflows at "d" and is cut before "w".
          if (x + shaped[g].advance > max_width && g > line_start && !shaped[g].space) {
            if (last_break > line_start) {
              cut = last_break;
            } else {
              // One word wider than the box: cut it between clusters.
              cut = g;
              while (cut > line_start + 1 && shaped[cut].cluster == shaped[cut - 1].cluster) {
                --cut;
              }
            }
            break;
          }
          x += shaped[g].advance;
        }
      }
      Line line;
      line.glyphs.assign(shaped.begin() + static_cast<ptrdiff_t>(line_start),
                         shaped.begin() + static_cast<ptrdiff_t>(cut));
      // Trailing spaces are left out of the width, so alignment follows the visible text.
      size_t visible = line.glyphs.size();
      while (visible > 0 && line.glyphs[visible - 1].space) {
        --visible;
      }
      for (size_t g = 0; g < visible; ++g) {
        line.width += line.glyphs[g].advance;
      }
      line.glyphs.resize(visible);
      lines.push_back(std::move(line));
      if (cut >= shaped.size()) {
        break;
      }
      line_start = cut;
      // Spaces at a wrap are swallowed, and if nothing else remains no extra line is added.
      // Leading spaces of a paragraph are kept.
      while (line_start < shaped.size() && shaped[line_start].space) {
        ++line_start;
      }
      if (line_start >= shaped.size()) {
        break;
      }
    }
    if (end >= text.size()) {
      break;
    }
    start = end + 1;
  }
  hb_buffer_destroy(buffer);

  // No face supplied metrics, as with empty text; size 20 then gives a line height of 24 and an
  // ascent of 20.
  if (metrics.line_height <= 0.0f) {
    metrics.line_height = static_cast<float>(pixel_size) * 1.2f;
    metrics.ascent = static_cast<float>(pixel_size);
  }
  const float line_height = metrics.line_height * spacing;
  float widest = 0.0f;
  for (const Line& line : lines) {
    widest = std::max(widest, line.width);
  }
  result.line_count = static_cast<int>(lines.size());
  result.size = {widest, line_height * static_cast<float>(lines.size())};
  // An axis without a box size aligns within the text's own extent.
  const float box_width = box.x > 0.0f ? box.x : widest;
  const float box_height = box.y > 0.0f ? box.y : result.size.y;
  float top = 0.0f;
  if (style.vertical_align == TextVerticalAlign::kMiddle) {
    // Text taller than the box gets a negative top and overflows equally at both ends: box 30 and
    // text 48 give -9.
    top = (box_height - result.size.y) * 0.5f;
  } else if (style.vertical_align == TextVerticalAlign::kBottom) {
    top = box_height - result.size.y;
  }

  for (size_t l = 0; l < lines.size(); ++l) {
    const Line& line = lines[l];
    float pen = 0.0f;
    if (style.align == TextAlign::kCenter) {
      pen = std::round((box_width - line.width) * 0.5f);
    } else if (style.align == TextAlign::kRight) {
      pen = box_width - line.width;
    }
    // Y grows downwards here, and rounding puts the whole line on one pixel row.
    const float baseline = std::round(top + metrics.ascent + line_height * static_cast<float>(l));
    for (const ShapedGlyph& shaped : line.glyphs) {
      const AtlasGlyph* glyph = atlas_.Glyph(shaped.face, shaped.id, pixel_size);
      // Glyphs without a bitmap place nothing but still advance the pen below.
      if (glyph != nullptr && glyph->w > 0) {
        PlacedGlyph placed;
        placed.x = std::round(pen + shaped.offset_x) + static_cast<float>(glyph->left);
        // The shaping offset and the glyph's top are measured upwards, hence the subtraction.
        placed.y = baseline - std::round(shaped.offset_y) - static_cast<float>(glyph->top);
        placed.w = static_cast<float>(glyph->w);
        placed.h = static_cast<float>(glyph->h);
        placed.atlas_x = glyph->x;
        placed.atlas_y = glyph->y;
        result.glyphs.push_back(placed);
      }
      // The pen keeps its fraction and only placements are rounded, so errors do not add up:
      // advances of 7.4 land at 0, 7, 15 and 22.
      pen += shaped.advance;
    }
  }
  return result;
}

}  // namespace kestrel
