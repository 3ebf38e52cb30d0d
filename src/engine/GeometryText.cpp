/*
 * Parses points, sizes and rectangles with a scanner that consumes the text piece by piece from
 * the front. Each parser chains its expected pieces with short-circuit tests, so the first
 * mismatch ends the attempt and yields nullopt.
 */
#include "engine/GeometryText.h"

#include <charconv>
#include <cmath>

namespace engine {
namespace {

// A cursor over the text that consumes expected pieces and fails on anything else.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : rest_(text) {}

  bool expect(char c) {
    skipBlanks();
    if (rest_.empty() || rest_.front() != c) return false;
    rest_.remove_prefix(1);
    return true;
  }

  bool number(float& out) {
    skipBlanks();
    // from_chars takes no leading blanks, hence the skip before it. It does accept "inf" and
    // "nan", which the finite check turns away.
    const auto [stop, error] = std::from_chars(rest_.data(), rest_.data() + rest_.size(), out);
    if (error != std::errc() || !std::isfinite(out)) return false;
    rest_.remove_prefix(static_cast<size_t>(stop - rest_.data()));
    return true;
  }

  bool pair(float& first, float& second) {
    // On failure the outputs may already be partly written, so callers discard them.
    return expect('{') && number(first) && expect(',') && number(second) && expect('}');
  }

  bool atEnd() {
    skipBlanks();
    return rest_.empty();
  }

 private:
  void skipBlanks() {
    while (!rest_.empty() && (rest_.front() == ' ' || rest_.front() == '\t'))
      rest_.remove_prefix(1);
  }

  std::string_view rest_;
};

}  // namespace

std::optional<Vec2> pointFromString(std::string_view text) {
  Scanner scan(text);
  Vec2 p;
  // The end check refuses trailing text: "{1,2} " passes, "{1,2}x" does not.
  if (!scan.pair(p.x, p.y) || !scan.atEnd()) return std::nullopt;
  return p;
}

std::optional<Size> sizeFromString(std::string_view text) {
  const auto p = pointFromString(text);
  if (!p) return std::nullopt;
  return Size(p->x, p->y);
}

std::optional<Rect> rectFromString(std::string_view text) {
  Scanner scan(text);
  Rect r;
  if (!scan.expect('{') || !scan.pair(r.origin.x, r.origin.y) || !scan.expect(',') ||
      !scan.pair(r.size.width, r.size.height) || !scan.expect('}') || !scan.atEnd()) {
    return std::nullopt;
  }
  return r;
}

}  // namespace engine
