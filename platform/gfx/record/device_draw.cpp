/*
 * Records the device's clears and draws instead of sending them to hardware. Each call takes the
 * core's lock, tests its arguments against the bound state, and either refuses with a logged
 * reason or goes on. Draws pass through FormatStride for the scene and vertex format, then their
 * own range checks; while recording is on, NewDraw notes the bound objects, the vertex and index
 * data is copied, and Record turns it all into one line of text plus a RecordedDraw. With
 * recording off the checks still decide the result, but nothing is kept. The accessors at the end
 * decode the copied vertex bytes through the draw's vertex format.
 */
#include "platform/gfx/record/device_impl.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "platform/gfx/vertex_layout.h"

namespace plat::gfx {
namespace record {
namespace {

std::string ClearFlagsText(uint32_t flags) {
    static constexpr FlagName kFlags[] = {
        {clear::Target, "Target"}, {clear::ZBuffer, "ZBuffer"}, {clear::Stencil, "Stencil"}};
    return FlagsText(flags, kFlags);
}

// Vertices of a draw as text, at most six of them.
std::string VerticesText(const RecordedDraw& draw) {
    // NewDraw stores a vertex format of 0 when a declaration is bound, so the bytes can be read
    // here only when the format itself describes them. Otherwise the result is an empty string,
    // not empty brackets.
    const FvfLayout layout = DescribeFvf(draw.fvf);
    if (!layout.valid || draw.vertexCount == 0) {
        return {};
    }
    constexpr uint32_t kShown = 6;
    std::string text = " [";
    const uint32_t shown = std::min(draw.vertexCount, kShown);
    for (uint32_t i = 0; i < shown; ++i) {
        if (i > 0) {
            text += "; ";
        }
        const math::Vec4 p = draw.Position(i);
        text += "(" + FloatText(p.x) + "," + FloatText(p.y) + "," + FloatText(p.z);
        // Only pretransformed vertices carry a w of their own; for the others Position fills in 1,
        // which would be noise in the log.
        if (layout.pretransformed) {
            text += "," + FloatText(p.w);
        }
        text += ")";
        // A negative offset marks an element the format lacks. The normal is copied out with
        // memcpy because its offset in the byte array need not be aligned for a float.
        if (layout.normal >= 0) {
            math::Vec3 n;
            std::memcpy(&n, draw.vertices.data() + i * draw.stride + layout.normal, sizeof n);
            text += " n" + Vec3Text(n);
        }
        if (layout.diffuse >= 0) {
            text += " " + ColorText(draw.Diffuse(i));
        }
        for (uint32_t t = 0; t < layout.texCount; ++t) {
            const math::Vec2 uv = draw.TexCoord(i, t);
            text += " (" + FloatText(uv.x) + "," + FloatText(uv.y) + ")";
        }
    }
    // Eight vertices print as the first six followed by "; +2", so the line stays short but still
    // tells the full count.
    if (draw.vertexCount > shown) {
        text += "; +" + std::to_string(draw.vertexCount - shown);
    }
    return text + "]";
}

// Lists the indices as ReadIndices left them, counted from the draw's lowest vertex and not as
// they stand in the index buffer. At most twelve are shown: 36 indices end in ",+24".
std::string IndicesText(const std::vector<uint32_t>& indices) {
    constexpr size_t kShown = 12;
    std::string text = " idx[";
    for (size_t i = 0; i < std::min(indices.size(), kShown); ++i) {
        text += (i ? "," : "") + std::to_string(indices[i]);
    }
    if (indices.size() > kShown) {
        text += ",+" + std::to_string(indices.size() - kShown);
    }
    return text + "]";
}

}  // namespace

// Only the colour of render target 0 changes stored pixels here; the depth and stencil values go
// no further than the log line. That line is built before the checks, so a refused clear shows the
// same details as one that went through.
Result DeviceImpl::Clear(std::span<const Rect> rects, uint32_t flags, Color color, float z,
                         uint32_t stencil) {
    // The mutex is recursive, so Refuse and Core::Add can lock it again while this lock is held.
    std::lock_guard lock(core_->mutex);
    std::string text = "clear " + ClearFlagsText(flags) + " " + ColorText(color) +
                       " z=" + FloatText(z) + " stencil=" + std::to_string(stencil);
    for (const Rect& r : rects) {
        text += " " + RectText(r);
    }
    // A real device refuses to clear a depth or stencil buffer that is not there.
    const Format depthFormat = depth_ ? depth_->GetDesc().format : Format::Unknown;
    // The depth test needs just a bound surface, while the stencil test needs the one format
    // accepted here as having stencil bits. With a depth surface of another format, ZBuffer alone
    // passes and ZBuffer with Stencil is refused as a whole, before any pixel is filled.
    if (((flags & clear::ZBuffer) != 0 && !depth_) ||
        ((flags & clear::Stencil) != 0 && depthFormat != Format::D24S8)) {
        return Refuse(text + " refused: no such buffer");
    }
    core_->Add(EventKind::Clear, std::move(text));
    if ((flags & clear::Target) != 0 && renderTargets_[0]) {
        auto* target = static_cast<SurfaceImpl*>(renderTargets_[0].Get());
        // Turns origin and size into edges: a viewport at 10,20 of 100x50 becomes 10,20,110,70.
        const Rect whole{static_cast<int32_t>(viewport_.x), static_cast<int32_t>(viewport_.y),
                         static_cast<int32_t>(viewport_.x + viewport_.width),
                         static_cast<int32_t>(viewport_.y + viewport_.height)};
        // No rectangles means the whole viewport; the loop below then has nothing to do.
        if (rects.empty()) {
            target->Store().Fill(whole, color);
        }
        for (const Rect& r : rects) {
            target->Store().Fill(r, color);
        }
    }
    return Result::Ok;
}

// Gives the bytes one vertex takes in stream 0, or 0 when the draw must not go on. Callers answer
// 0 with InvalidCall and log nothing more, since a missing scene or an unusable format has already
// been logged here under the name in what.
uint32_t DeviceImpl::FormatStride(std::string_view what) {
    if (!inScene_) {
        Refuse(std::string(what) + " refused: outside a scene");
        return 0;
    }
    // A bound declaration wins over the vertex format code, and NewDraw follows the same order.
    // The two must agree, or a draw would be checked by one layout and recorded under another.
    if (declaration_) {
        return static_cast<DeclarationImpl*>(declaration_.Get())->StreamStride(0);
    }
    const FvfLayout layout = DescribeFvf(fvf_);
    if (!layout.valid) {
        Refuse(std::string(what) + " refused: no usable vertex format (" + FvfText(fvf_) + ")");
        return 0;
    }
    return layout.stride;
}

// Takes a snapshot of what is bound, as ids rather than references, so the recorded draw neither
// changes with later bindings nor keeps objects alive. Ids start at 1, which leaves 0 free to mean
// that nothing was bound.
RecordedDraw DeviceImpl::NewDraw(PrimitiveType type, uint32_t primCount, uint32_t stride) const {
    RecordedDraw d;
    d.type = type;
    d.primCount = primCount;
    d.fvf = declaration_ ? 0 : fvf_;
    d.declaration = declaration_ ? declaration_->Id() : 0;
    d.stride = stride;
    for (size_t i = 0; i < kMaxTextureStages; ++i) {
        d.textures[i] = textures_[i] ? textures_[i]->Id() : 0;
    }
    d.vertexShader = vertexShader_ ? vertexShader_->Id() : 0;
    d.pixelShader = pixelShader_ ? pixelShader_->Id() : 0;
    return d;
}

// Writes the log line and hands the draw to the core. The ids come from the draw but the labels
// come from the current bindings, so this must run under the same lock as NewDraw and before any
// texture or shader is changed. The source text names the buffers read and is empty for user
// memory.
void DeviceImpl::Record(RecordedDraw draw, const std::string& source) {
    // AddDraw tests this too; leaving early saves building a text that would be dropped.
    if (!core_->recording) {
        return;
    }
    std::string text =
        "draw " + std::string(Name(draw.type)) + " " + std::to_string(draw.primCount) + " " +
        (draw.declaration ? "decl#" + std::to_string(draw.declaration) : FvfText(draw.fvf));
    text += source;
    for (size_t i = 0; i < kMaxTextureStages; ++i) {
        if (draw.textures[i] != 0) {
            text += " t" + std::to_string(i) + "=" + Label(textures_[i].Get());
        }
    }
    if (draw.vertexShader) {
        text += " " + Label(vertexShader_.Get());
    }
    if (draw.pixelShader) {
        text += " " + Label(pixelShader_.Get());
    }
    if (draw.indexed) {
        text += IndicesText(draw.indices);
    }
    text += VerticesText(draw);
    // The text must be complete by now, as the draw is moved away in the same call. AddDraw stores
    // the draw's position in the event, which ties the two lists together.
    core_->AddDraw(std::move(text), std::move(draw));
}

namespace {

// Finds the lowest and highest index in one pass and tests only those two at the end. Each index
// is copied out with memcpy, so the data may start at any address.
template <class Index>
bool AllInRange(const uint8_t* data, uint32_t count, uint32_t minIndex, uint32_t numVertices) {
    uint32_t low = UINT32_MAX;
    uint32_t high = 0;
    for (uint32_t i = 0; i < count; ++i) {
        Index index;
        std::memcpy(&index, data + static_cast<size_t>(i) * sizeof(Index), sizeof(Index));
        low = std::min<uint32_t>(low, index);
        high = std::max<uint32_t>(high, index);
    }
    // Testing low first means the subtraction cannot wrap, and not adding minIndex to numVertices
    // avoids an overflow there. With minIndex 4 and numVertices 4, a highest index of 7 gives 3
    // and passes, while 8 gives 4 and fails. An empty list passes.
    return count == 0 || (low >= minIndex && high - minIndex < numVertices);
}

}  // namespace

// Any format other than Index32 is read as 16-bit, so the format has to be settled before the
// call.
bool DeviceImpl::IndicesInRange(const uint8_t* data, Format format, uint32_t count,
                                uint32_t minIndex, uint32_t numVertices) const {
    return format == Format::Index32 ? AllInRange<uint32_t>(data, count, minIndex, numVertices)
                                     : AllInRange<uint16_t>(data, count, minIndex, numVertices);
}

// Checks the indices and writes them to out relative to minIndex, because the draws copy only the
// vertices from minIndex on. On failure the first bad index is named in the log and out is left
// partly filled, so the caller must drop the draw.
bool DeviceImpl::ReadIndices(const uint8_t* data, Format format, uint32_t count, uint32_t minIndex,
                             uint32_t numVertices, std::vector<uint32_t>& out,
                             std::string_view what) {
    const uint32_t size = format == Format::Index32 ? 4 : 2;
    // Without recording the indices are only checked: one pass for their range, and the
    // slow pass below only to name the index that is out of it.
    if (!core_->recording && IndicesInRange(data, format, count, minIndex, numVertices)) {
        out.clear();
        return true;
    }
    out.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        // A 16-bit index overwrites only two of the four bytes, so the variable has to start from
        // zero on every turn. This relies on little-endian byte order.
        uint32_t index = 0;
        std::memcpy(&index, data + static_cast<size_t>(i) * size, size);
        if (index < minIndex || index - minIndex >= numVertices) {
            Refuse(std::string(what) + " refused: index " + std::to_string(index) + " outside " +
                   std::to_string(minIndex) + "+" + std::to_string(numVertices));
            return false;
        }
        // With minIndex 100, index 103 is kept as 3, which is its place in the copied vertices.
        out[i] = index - minIndex;
    }
    return true;
}

Result DeviceImpl::DrawPrimitiveUP(PrimitiveType type, uint32_t primCount, const void* vertices,
                                   uint32_t stride) {
    std::lock_guard lock(core_->mutex);
    const uint32_t need = FormatStride("draw");
    // The user-memory draws leave stream 0 unset.
    streams_[0] = {};
    // Stream 0 has been unset by now, so even a refused call leaves it unbound.
    if (need == 0) {
        return Result::InvalidCall;
    }
    // A stride larger than the format needs is fine and just skips bytes; a smaller one would make
    // vertices overlap.
    if (vertices == nullptr || primCount == 0 || stride < need) {
        return Refuse("draw refused: " + std::to_string(primCount) + " primitives, stride " +
                      std::to_string(stride) + " for a format of " + std::to_string(need));
    }
    if (!core_->recording) {
        return Result::Ok;
    }
    RecordedDraw d = NewDraw(type, primCount, stride);
    d.userMemory = true;
    // The caller gives no vertex count, so the bytes to read follow from the primitive type and
    // count. Ten vertices with a stride of 20 copy 200 bytes, and the caller's memory is not
    // needed after the call.
    d.vertexCount = VertexCountOf(type, primCount);
    const auto* bytes = static_cast<const uint8_t*>(vertices);
    d.vertices.assign(bytes, bytes + static_cast<size_t>(d.vertexCount) * stride);
    Record(std::move(d), "");
    return Result::Ok;
}

// Like DrawPrimitiveUP, but it also unbinds the index buffer, again before any check. The indices
// are tested against the stated vertex range, since the size of the caller's memory is unknown
// here.
Result DeviceImpl::DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex,
                                          uint32_t numVertices, uint32_t primCount,
                                          const void* indices, Format indexFormat,
                                          const void* vertices, uint32_t stride) {
    std::lock_guard lock(core_->mutex);
    const uint32_t need = FormatStride("draw");
    streams_[0] = {};
    indices_.Reset();
    if (need == 0) {
        return Result::InvalidCall;
    }
    if (vertices == nullptr || indices == nullptr || primCount == 0 || numVertices == 0 ||
        stride < need || (indexFormat != Format::Index16 && indexFormat != Format::Index32)) {
        return Refuse("draw refused: bad indexed user-memory draw");
    }
    RecordedDraw d = NewDraw(type, primCount, stride);
    d.userMemory = true;
    d.indexed = true;
    if (!ReadIndices(static_cast<const uint8_t*>(indices), indexFormat,
                     VertexCountOf(type, primCount), minIndex, numVertices, d.indices, "draw")) {
        return Result::InvalidCall;
    }
    // The vertices pointer refers to vertex 0, so the copy skips minIndex vertices and takes
    // numVertices from there, matching the rebased indices.
    d.vertexCount = numVertices;
    const auto* bytes =
        static_cast<const uint8_t*>(vertices) + static_cast<size_t>(minIndex) * stride;
    if (core_->recording) {
        d.vertices.assign(bytes, bytes + static_cast<size_t>(numVertices) * stride);
    }
    Record(std::move(d), "");
    return Result::Ok;
}

// Draws from the buffer on stream 0. The range check comes before the recording test, so a draw
// that reads past its buffer is refused in both modes.
Result DeviceImpl::DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primCount) {
    std::lock_guard lock(core_->mutex);
    if (FormatStride("draw") == 0) {
        return Result::InvalidCall;
    }
    const StreamBinding& s = streams_[0];
    if (!s.buffer || s.stride == 0 || primCount == 0) {
        return Refuse("draw refused: no vertex buffer on stream 0");
    }
    const auto& bytes = static_cast<VertexBufferImpl*>(s.buffer.Get())->Bytes();
    const uint32_t count = VertexCountOf(type, primCount);
    // Worked out in 64 bits so that large arguments cannot wrap and slip past the check. Offset
    // 64, start vertex 10, stride 20 and 3 vertices read bytes 264 to 324; a buffer of 324 bytes
    // is just enough.
    const uint64_t begin = s.offset + static_cast<uint64_t>(startVertex) * s.stride;
    const uint64_t end = begin + static_cast<uint64_t>(count) * s.stride;
    if (end > bytes.size()) {
        return Refuse("draw refused: reads " + std::to_string(begin) + ".." + std::to_string(end) +
                      " of " + Label(s.buffer.Get()) + " (" + std::to_string(bytes.size()) +
                      " bytes)");
    }
    if (!core_->recording) {
        return Result::Ok;
    }
    RecordedDraw d = NewDraw(type, primCount, s.stride);
    d.vertexCount = count;
    d.vertices.assign(bytes.begin() + static_cast<ptrdiff_t>(begin),
                      bytes.begin() + static_cast<ptrdiff_t>(end));
    Record(std::move(d), " from " + Label(s.buffer.Get()) + "@" + std::to_string(startVertex));
    return Result::Ok;
}

// Checks three ranges in turn: the bytes read from the index buffer, the vertices the caller
// declares, and then that each index stays within those vertices.
Result DeviceImpl::DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t minIndex,
                                        uint32_t numVertices, uint32_t startIndex,
                                        uint32_t primCount) {
    std::lock_guard lock(core_->mutex);
    if (FormatStride("draw") == 0) {
        return Result::InvalidCall;
    }
    const StreamBinding& s = streams_[0];
    if (!s.buffer || s.stride == 0 || !indices_ || primCount == 0 || numVertices == 0) {
        return Refuse("draw refused: no vertex or index buffer");
    }
    const auto* ib = static_cast<IndexBufferImpl*>(indices_.Get());
    const uint32_t indexSize = ib->GetDesc().format == Format::Index32 ? 4 : 2;
    const uint32_t count = VertexCountOf(type, primCount);
    // Start index 6 with 6 indices of 2 bytes ends at byte 24. The sum is widened before the
    // addition so that it cannot wrap.
    const uint64_t indexEnd = (static_cast<uint64_t>(startIndex) + count) * indexSize;
    if (indexEnd > ib->Bytes().size()) {
        return Refuse("draw refused: reads past " + Label(ib));
    }
    const auto& bytes = static_cast<VertexBufferImpl*>(s.buffer.Get())->Bytes();
    // Signed, because baseVertex may be negative: -4 with minIndex 10 starts at vertex 6, while
    // -12 gives -2 and is refused.
    const int64_t first = static_cast<int64_t>(baseVertex) + minIndex;
    const int64_t begin = static_cast<int64_t>(s.offset) + first * s.stride;
    const int64_t end = begin + static_cast<int64_t>(numVertices) * s.stride;
    // The vertex number is tested and not the byte position, since a stream offset can hide a
    // negative start: offset 100, stride 20 and first -2 give byte 60, which lies inside the
    // buffer.
    if (first < 0 || end > static_cast<int64_t>(bytes.size())) {
        return Refuse("draw refused: vertices " + std::to_string(first) + "+" +
                      std::to_string(numVertices) + " outside " + Label(s.buffer.Get()));
    }
    if (!core_->recording) {
        // Nothing is kept: the indices are only checked, as the recorded draw would read them.
        if (!IndicesInRange(ib->Bytes().data() + static_cast<size_t>(startIndex) * indexSize,
                            ib->GetDesc().format, count, minIndex, numVertices)) {
            std::vector<uint32_t> unused;
            ReadIndices(ib->Bytes().data() + static_cast<size_t>(startIndex) * indexSize,
                        ib->GetDesc().format, count, minIndex, numVertices, unused, "draw");
            return Result::InvalidCall;
        }
        return Result::Ok;
    }
    RecordedDraw d = NewDraw(type, primCount, s.stride);
    d.indexed = true;
    // These keep the caller's numbers for reference only. The copied vertices already start at
    // baseVertex + minIndex and the indices count from there, so adding them again would shift the
    // draw.
    d.baseVertex = baseVertex;
    d.minIndex = minIndex;
    d.startIndex = startIndex;
    if (!ReadIndices(ib->Bytes().data() + static_cast<size_t>(startIndex) * indexSize,
                     ib->GetDesc().format, count, minIndex, numVertices, d.indices, "draw")) {
        return Result::InvalidCall;
    }
    d.vertexCount = numVertices;
    if (core_->recording) {
        d.vertices.assign(bytes.begin() + begin, bytes.begin() + end);
    }
    Record(std::move(d), " from " + Label(s.buffer.Get()) + "+" + Label(ib));
    return Result::Ok;
}

}  // namespace record

// ---- Recorded draws --------------------------------------------------------------------------

math::Vec4 RecordedDraw::Position(uint32_t vertex) const {
    // The format is decoded on each call, and the vertex number counts from the first copied
    // vertex. A bad format or number gives an all-zero vector, whose w is 0 and not 1.
    const FvfLayout layout = DescribeFvf(fvf);
    if (!layout.valid || vertex >= vertexCount) {
        return {};
    }
    // Untransformed positions fill 12 bytes and keep the w of 1 set here; pretransformed ones
    // overwrite all 16.
    math::Vec4 p{0, 0, 0, 1};
    std::memcpy(&p, vertices.data() + static_cast<size_t>(vertex) * stride + layout.position,
                layout.pretransformed ? 16 : 12);
    return p;
}

Color RecordedDraw::Diffuse(uint32_t vertex) const {
    const FvfLayout layout = DescribeFvf(fvf);
    // 0 also stands for a missing colour, so a caller that must tell it from a stored 0 has to
    // look at the format.
    if (!layout.valid || layout.diffuse < 0 || vertex >= vertexCount) {
        return 0;
    }
    Color c = 0;
    std::memcpy(&c, vertices.data() + static_cast<size_t>(vertex) * stride + layout.diffuse,
                sizeof c);
    return c;
}

math::Vec2 RecordedDraw::TexCoord(uint32_t vertex, uint32_t set) const {
    const FvfLayout layout = DescribeFvf(fvf);
    // The set is tested before it is used as an index into the layout's texture coordinate
    // offsets.
    if (!layout.valid || set >= layout.texCount || vertex >= vertexCount) {
        return {};
    }
    math::Vec2 uv;
    std::memcpy(&uv, vertices.data() + static_cast<size_t>(vertex) * stride + layout.texCoord[set],
                sizeof uv);
    return uv;
}

}  // namespace plat::gfx
