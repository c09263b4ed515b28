/*
 * Keeps mesh data on the CPU and mirrors it into GL buffers on demand. Data setters bump version_,
 * and BindForDraw compares it with the version last uploaded, so several edits between two draws
 * cost one upload. The GL names are tied to a context generation and are rebuilt from the CPU data
 * when the context changes. Set vertices before triangles, because indices are checked against the
 * vertices present at that moment.
 */
#include "platform/render/mesh.h"

#include "platform/core/log.h"
#include "platform/render/graphics_device.h"
#include "platform/render/private/gl.h"

namespace kestrel {

// GL names with the context generation they belong to and the mesh version they hold. An
// uploaded_version of 0 means nothing is uploaded; since version_ starts at 1, a new mesh uploads
// on its first draw.
struct Mesh::Gpu {
  uint64_t generation = 0;
  uint64_t uploaded_version = 0;
  GLuint vao = 0;
  GLuint vbo = 0;
  GLuint ibo = 0;
  std::vector<size_t> submesh_offsets;
  std::vector<size_t> submesh_counts;

  ~Gpu() { Release(); }
  void Release() {
    // The same numbers may name other objects in a newer context, so names from an old one are
    // only forgotten, not deleted.
    if (vao != 0 && generation == GraphicsDevice::ContextGeneration() &&
        GraphicsDevice::GlAvailable()) {
      glDeleteVertexArrays(1, &vao);
      glDeleteBuffers(1, &vbo);
      glDeleteBuffers(1, &ibo);
    }
    vao = vbo = ibo = 0;
    uploaded_version = 0;
  }
};

namespace {
// Gives Triangles something lasting to return by reference for an unknown sub-mesh.
const std::vector<uint32_t> kNoIndices;
// Position 3, normal 3, uv 2 and colour 4 make 12 floats, or 48 bytes a vertex.
constexpr int kFloatsPerVertex = 12;
}  // namespace

Mesh::Mesh() : submeshes_(1), gpu_(std::make_unique<Gpu>()) {}
// Defined here because unique_ptr needs the complete Gpu type to destroy it.
Mesh::~Mesh() = default;

// version_ is left out: the copy starts at 1 with an empty Gpu, which forces its own upload.
Mesh::Mesh(const Mesh& other)
    : name(other.name),
      vertices_(other.vertices_),
      normals_(other.normals_),
      uvs_(other.uvs_),
      colors_(other.colors_),
      submeshes_(other.submeshes_),
      bounds_(other.bounds_),
      dynamic_(other.dynamic_),
      gpu_(std::make_unique<Gpu>()) {}

Mesh& Mesh::operator=(const Mesh& other) {
  if (this != &other) {
    name = other.name;
    vertices_ = other.vertices_;
    normals_ = other.normals_;
    uvs_ = other.uvs_;
    colors_ = other.colors_;
    submeshes_ = other.submeshes_;
    bounds_ = other.bounds_;
    dynamic_ = other.dynamic_;
    // The target keeps its GL buffers and moves its own version on. Taking over the other mesh's
    // number could match uploaded_version and leave old data on the GPU.
    Changed();
  }
  return *this;
}

void Mesh::SetVertices(std::vector<Vector3> vertices) {
  vertices_ = std::move(vertices);
  RecalculateBounds();
  Changed();
}
void Mesh::SetNormals(std::vector<Vector3> normals) {
  normals_ = std::move(normals);
  Changed();
}
void Mesh::SetUvs(std::vector<Vector2> uvs) {
  uvs_ = std::move(uvs);
  Changed();
}
void Mesh::SetColors(std::vector<Color> colors) {
  colors_ = std::move(colors);
  Changed();
}

void Mesh::SetSubmeshCount(int count) {
  // At least one sub-mesh remains; shrinking discards the index lists past the new count.
  submeshes_.resize(static_cast<size_t>(std::max(count, 1)));
  Changed();
}

void Mesh::SetTriangles(std::vector<uint32_t> indices, int submesh) {
  if (submesh < 0) {
    Log::Error("[Render] Mesh {0}: sub-mesh {1} does not exist", name, submesh);
    return;
  }
  if (static_cast<size_t>(submesh) >= submeshes_.size()) {
    submeshes_.resize(static_cast<size_t>(submesh) + 1);
  }
  // Integer division cuts a trailing partial triangle: 7 indices give 6.
  const size_t whole = indices.size() / 3 * 3;
  std::vector<uint32_t> kept;
  kept.reserve(whole);
  size_t dropped = 0;
  for (size_t i = 0; i < whole; i += 3) {
    // One bad index drops its whole triangle, which keeps the rest grouped in threes.
    if (indices[i] < vertices_.size() && indices[i + 1] < vertices_.size() &&
        indices[i + 2] < vertices_.size()) {
      kept.insert(kept.end(), {indices[i], indices[i + 1], indices[i + 2]});
    } else {
      ++dropped;
    }
  }
  if (dropped > 0 || whole != indices.size()) {
    Log::Warning("[Render] Mesh {0}: dropped {1} triangles with indices out of range", name,
                 dropped + (whole != indices.size() ? 1 : 0));
  }
  submeshes_[static_cast<size_t>(submesh)] = std::move(kept);
  Changed();
}

const std::vector<uint32_t>& Mesh::Triangles(int submesh) const {
  if (submesh < 0 || static_cast<size_t>(submesh) >= submeshes_.size()) {
    return kNoIndices;
  }
  return submeshes_[static_cast<size_t>(submesh)];
}

size_t Mesh::IndexCount() const {
  size_t total = 0;
  for (const auto& s : submeshes_) {
    total += s.size();
  }
  return total;
}

void Mesh::RecalculateNormals() {
  std::vector<Vector3> normals(vertices_.size());
  for (const auto& indices : submeshes_) {
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
      const Vector3 a = vertices_[indices[i]];
      const Vector3 b = vertices_[indices[i + 1]];
      const Vector3 c = vertices_[indices[i + 2]];
      // Clockwise triangles seen from the front face outwards in a left-handed frame.
      const Vector3 n = Vector3::Cross(b - a, c - a);
      normals[indices[i]] += n;
      normals[indices[i + 1]] += n;
      normals[indices[i + 2]] += n;
    }
  }
  for (auto& n : normals) {
    n = n.Normalized();
  }
  normals_ = std::move(normals);
  Changed();
}

void Mesh::RecalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  Vector3 min = vertices_[0];
  Vector3 max = vertices_[0];
  for (const Vector3& v : vertices_) {
    min = Vector3::Min(min, v);
    max = Vector3::Max(max, v);
  }
  bounds_ = Bounds::FromMinMax(min, max);
}

bool Mesh::BindForDraw(int submesh, size_t& index_offset, size_t& index_count) const {
  if (!GraphicsDevice::GlAvailable() || vertices_.empty() || submesh < 0 ||
      static_cast<size_t>(submesh) >= submeshes_.size()) {
    return false;
  }
  // gpu_ is a pointer, so this const method can still update the GPU state behind it.
  Gpu& gpu = *gpu_;
  if (gpu.generation != GraphicsDevice::ContextGeneration()) {
    // These names died with the old context; zeroing them sends the code into the creation branch
    // below.
    gpu.vao = gpu.vbo = gpu.ibo = 0;
    gpu.uploaded_version = 0;
    gpu.generation = GraphicsDevice::ContextGeneration();
  }
  if (gpu.vao == 0) {
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glGenBuffers(1, &gpu.ibo);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    // The vertex array records the index buffer binding, so the array must be bound first. Binding
    // the array later brings the index buffer back with it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    // Attributes 0 to 3 are position, normal, uv and colour, at byte offsets 0, 12, 24 and 32.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(8 * sizeof(float)));
  } else {
    glBindVertexArray(gpu.vao);
  }
  if (gpu.uploaded_version != version_) {
    std::vector<float> data(vertices_.size() * kFloatsPerVertex);
    for (size_t i = 0; i < vertices_.size(); ++i) {
      float* v = &data[i * kFloatsPerVertex];
      const Vector3 p = vertices_[i];
      // Short attribute arrays are filled per vertex with an up normal, a default uv and white.
      const Vector3 n = i < normals_.size() ? normals_[i] : Vector3::Up();
      const Vector2 uv = i < uvs_.size() ? uvs_[i] : Vector2();
      const Color c = i < colors_.size() ? colors_[i] : Color::White();
      v[0] = p.x;
      v[1] = p.y;
      v[2] = p.z;
      v[3] = n.x;
      v[4] = n.y;
      v[5] = n.z;
      v[6] = uv.x;
      v[7] = uv.y;
      v[8] = c.r;
      v[9] = c.g;
      v[10] = c.b;
      v[11] = c.a;
    }
    std::vector<uint32_t> indices;
    indices.reserve(IndexCount());
    gpu.submesh_offsets.clear();
    gpu.submesh_counts.clear();
    for (const auto& s : submeshes_) {
      // Offsets count indices, not bytes: sub-meshes of 6 and 3 indices start at 0 and 6.
      gpu.submesh_offsets.push_back(indices.size());
      gpu.submesh_counts.push_back(s.size());
      indices.insert(indices.end(), s.begin(), s.end());
    }
    const GLenum usage = dynamic_ ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 usage);
    // No bind is needed for the index buffer, as the vertex array bound above already carries it.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(), usage);
    gpu.uploaded_version = version_;
  }
  index_offset = gpu.submesh_offsets[static_cast<size_t>(submesh)];
  index_count = gpu.submesh_counts[static_cast<size_t>(submesh)];
  // An empty sub-mesh returns false, though the vertex array stays bound and any upload has been
  // done.
  return index_count > 0;
}

}  // namespace kestrel
