/*
 * Opens font files with FreeType, pairs each with a HarfBuzz font, and picks a face by writing
 * system and sample character. Each writing system has a chain of indices into one shared face
 * list, in order of preference, so a file named in several chains is opened once. The constructor
 * fills the chains, and ChooseFace searches them before trying every open face.
 */
#include "platform/ui/font_library.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <fstream>

#include "platform/core/log.h"
#include "platform/ui/private/font_face.h"

namespace kestrel {

FontChains DefaultFontChains() {
  FontChains chains;
  chains.latin = {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
                  "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
  chains.japanese = {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"};
  chains.devanagari = {"/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf"};
  return chains;
}

WritingSystem WritingSystemOf(char32_t c) {
  if ((c >= 0x0900 && c <= 0x097F) || (c >= 0xA8E0 && c <= 0xA8FF)) {
    return WritingSystem::kDevanagari;
  }
  if ((c >= 0x3000 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) ||
      (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
      (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x31F0 && c <= 0x31FF)) {
    return WritingSystem::kJapanese;
  }
  // The default for everything not matched above, including digits, Greek and Cyrillic.
  return WritingSystem::kLatin;
}

bool IsNeutralCodePoint(char32_t c) {
  if (c < 0x80) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // Digits, spaces and ASCII punctuation are neutral; an accented letter such as U+00E9 is not.
    return !letter;
  }
  // General punctuation and the Devanagari danda, which both scripts share.
  return (c >= 0x2000 && c <= 0x206F) || c == 0x0964 || c == 0x0965 || c == 0x00A0;
}

FontLibrary::FontLibrary(const FontChains& chains) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    Log::Error("[Text] FreeType failed to start; all text will be empty");
    return;
  }
  library_ = library;
  OpenChain(WritingSystem::kLatin, chains.latin);
  OpenChain(WritingSystem::kJapanese, chains.japanese);
  OpenChain(WritingSystem::kDevanagari, chains.devanagari);
  if (faces_.empty()) {
    Log::Error("[Text] no font file could be opened; all text will be empty");
  }
}

FontLibrary::~FontLibrary() {
  // Each HarfBuzz font holds a reference to its FreeType face, so both are released here, before
  // FT_Done_FreeType tears down the library they depend on.
  for (auto& face : faces_) {
    hb_font_destroy(face->hb_font);
    FT_Done_Face(face->ft_face);
  }
  faces_.clear();
  if (library_ != nullptr) {
    FT_Done_FreeType(static_cast<FT_Library>(library_));
  }
}

void FontLibrary::OpenChain(WritingSystem system, const std::vector<std::string>& paths) {
  auto& chain = chains_[static_cast<int>(system)];
  for (const std::string& path : paths) {
    const int index = OpenFile(path);
    if (index >= 0) {
      chain.push_back(index);
    }
  }
  if (chain.empty() && !paths.empty()) {
    Log::Warning("[Text] no font of the chain for writing system {0} opened; using fallbacks",
                 static_cast<int>(system));
  }
}

int FontLibrary::OpenFile(const std::string& path) {
  // paths_ and faces_ grow together, so a position in one is valid in the other. Failed files are
  // not recorded and are tried again if named again.
  for (size_t i = 0; i < paths_.size(); ++i) {
    if (paths_[i] == path) {
      return static_cast<int>(i);
    }
  }
  if (library_ == nullptr) {
    return -1;
  }
  if (!std::ifstream(path).good()) {
    Log::Warning("[Text] font file missing: {0}; trying the next font of the chain", path);
    return -1;
  }
  FT_Face ft_face = nullptr;
  if (FT_New_Face(static_cast<FT_Library>(library_), path.c_str(), 0, &ft_face) != 0) {
    Log::Warning("[Text] font file unreadable: {0}; trying the next font of the chain", path);
    return -1;
  }
  auto face = std::make_unique<FontFace>();
  face->ft_face = ft_face;
  // The size must be set before the HarfBuzz font is created, because that call takes its scale
  // from the face's current size. A width of 0 means the same as the height.
  FT_Set_Pixel_Sizes(ft_face, 0, 32);
  face->pixel_size = 32;
  face->hb_font = hb_ft_font_create_referenced(ft_face);
  faces_.push_back(std::move(face));
  paths_.push_back(path);
  return static_cast<int>(faces_.size() - 1);
}

FontFace* FontLibrary::Face(int index) const {
  if (index < 0 || index >= FaceCount()) {
    return nullptr;
  }
  return faces_[static_cast<size_t>(index)].get();
}

const std::string& FontLibrary::FacePath(int index) const {
  static const std::string kNone;
  if (index < 0 || index >= FaceCount()) {
    return kNone;
  }
  return paths_[static_cast<size_t>(index)];
}

bool FontLibrary::HasGlyph(int face, char32_t code_point) const {
  const FontFace* found = Face(face);
  // FreeType returns glyph index 0 when the face has no glyph for the character.
  return found != nullptr && FT_Get_Char_Index(found->ft_face, code_point) != 0;
}

int FontLibrary::ChooseFace(WritingSystem system, char32_t sample) const {
  const auto& chain = chains_[static_cast<int>(system)];
  for (int face : chain) {
    if (HasGlyph(face, sample)) {
      return face;
    }
  }
  for (int face = 0; face < FaceCount(); ++face) {
    if (HasGlyph(face, sample)) {
      return face;
    }
  }
  // No open face has the sample, so the preferred face is used anyway; -1 comes back only when no
  // face is open at all.
  if (!chain.empty()) {
    return chain.front();
  }
  return faces_.empty() ? -1 : 0;
}

}  // namespace kestrel
