#include "platform/ui/draw_list.h"

namespace kestrel {

void UiDrawList::Clear() {
  vertices_.clear();
  indices_.clear();
  batches_.clear();
}

void UiDrawList::AddFan(const UiVertex* vertices, int count, int texture,
                        const UiScissor& scissor) {
  if (vertices == nullptr || count < 3) {
    return;
  }
  if (batches_.empty() || batches_.back().texture != texture ||
      !(batches_.back().scissor == scissor)) {
    UiBatch batch;
    batch.texture = texture;
    batch.scissor = scissor;
    batch.first_index = static_cast<std::uint32_t>(indices_.size());
    batches_.push_back(batch);
  }
  const auto base = static_cast<std::uint32_t>(vertices_.size());
  vertices_.insert(vertices_.end(), vertices, vertices + count);
  for (int i = 1; i + 1 < count; ++i) {
    indices_.push_back(base);
    indices_.push_back(base + static_cast<std::uint32_t>(i));
    indices_.push_back(base + static_cast<std::uint32_t>(i + 1));
  }
  batches_.back().index_count += static_cast<std::uint32_t>((count - 2) * 3);
}

}  // namespace kestrel
