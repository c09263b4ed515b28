#pragma once
// The interface's fonts: one fallback chain of font files per writing system, opened once with
// FreeType. Text is split into runs by writing system and each run takes the first face of its
// chain that has glyphs for it, so Latin, Japanese and Devanagari sentences mix in one label.
// A missing font file is logged once by path and the chain moves on to its next entry; a text
// with no usable face at all lays out empty instead of failing.

#include <memory>
#include <string>
#include <vector>

namespace kestrel {

enum class WritingSystem { kLatin, kJapanese, kDevanagari };
inline constexpr int kWritingSystemCount = 3;

struct FontChains {
  // Font files tried in order for each writing system.
  std::vector<std::string> latin;
  std::vector<std::string> japanese;
  std::vector<std::string> devanagari;
};

// The fonts the project's dependency script installs from the Debian archive.
FontChains DefaultFontChains();

// The writing system of a code point. Neutral ones (spaces, digits, punctuation) read as kLatin;
// IsNeutralCodePoint tells them apart so that they can join the run around them.
WritingSystem WritingSystemOf(char32_t code_point);
bool IsNeutralCodePoint(char32_t code_point);

// Opaque per-face state (FreeType face, HarfBuzz font).
struct FontFace;

class FontLibrary {
 public:
  explicit FontLibrary(const FontChains& chains = DefaultFontChains());
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // Faces that opened, in load order; indices are stable for the library's life.
  int FaceCount() const { return static_cast<int>(faces_.size()); }
  FontFace* Face(int index) const;
  const std::string& FacePath(int index) const;

  // The face for a run of `system` whose first meaningful code point is `sample`: the first of
  // the system's chain that has the glyph, else any opened face that has it, else the chain's
  // first face, else the first face opened; -1 when no face opened at all.
  int ChooseFace(WritingSystem system, char32_t sample) const;
  bool HasGlyph(int face, char32_t code_point) const;

 private:
  void OpenChain(WritingSystem system, const std::vector<std::string>& paths);
  int OpenFile(const std::string& path);

  void* library_ = nullptr;
  std::vector<std::unique_ptr<FontFace>> faces_;
  std::vector<std::string> paths_;
  std::vector<int> chains_[kWritingSystemCount];
};

}  // namespace kestrel
