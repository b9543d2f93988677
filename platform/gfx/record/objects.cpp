/*
 * Implements objects that keep pixels, buffers and effect state in ordinary memory and record what
 * is done to them as events in a shared Core. Pixel access runs from a texture or surface through
 * LockStore to PixelStore::Data, which allocates and applies a postponed fill on demand. Effect
 * setters turn their value into text and pass it to Set, which checks the handle and records the
 * text. Effects expect a technique first, then Begin, BeginPass, EndPass and End. The core mutex
 * guards the locking, effect and font calls, while the pixel helpers take no lock themselves.
 */
#include "platform/gfx/record/objects.h"

#include <algorithm>
#include <cstring>

#include "platform/core/code_page.h"
#include "platform/gfx/names.h"

#include "platform/core/code_page.h"
#include "platform/gfx/font_text.h"

namespace plat::gfx::record {

// ---- Pixels ------------------------------------------------------------------------------

namespace {

// Writes one colour over whole rows of pixels of 1, 2 or 4 bytes.
void FillRows(uint8_t* data, uint32_t pitch, uint32_t bpp, int32_t left, int32_t right, int32_t top,
              int32_t bottom, Color color) {
    // An empty or inverted range must stop here, because the code below always writes the row at
    // top before it looks at bottom.
    if (left >= right || top >= bottom) {
        return;
    }
    // Only the first row is built pixel by pixel; the rows under it are copied from it. The copy
    // covers just the filled columns, so pixels left and right of the rectangle and any padding up
    // to pitch stay as they were.
    uint8_t* first = data + static_cast<size_t>(top) * pitch + static_cast<size_t>(left) * bpp;
    for (int32_t x = 0; x < right - left; ++x) {
        // Little-endian, as the formats are laid out in memory.
        std::memcpy(first + static_cast<size_t>(x) * bpp, &color, bpp);
    }
    // With left 2, right 5 and 4 bytes per pixel this is 12 bytes, copied to an offset of 8 in
    // each further row.
    const size_t rowBytes = static_cast<size_t>(right - left) * bpp;
    for (int32_t y = top + 1; y < bottom; ++y) {
        std::memcpy(data + static_cast<size_t>(y) * pitch + static_cast<size_t>(left) * bpp, first,
                    rowBytes);
    }
}

}  // namespace

// Returns the pixels in their current state. Storage is created zeroed on the first call, then a
// waiting whole-surface fill is written, so code that reads bytes directly can miss both steps.
uint8_t* PixelStore::Data() {
    if (bytes.empty()) {
        bytes.assign(SurfaceByteSize(format, width, height), 0);
    }
    // The fill covers width pixels in each of height rows, so whatever the buffer held there
    // before does not matter.
    if (fillPending) {
        fillPending = false;
        FillRows(bytes.data(), pitch, BytesPerPixel(format), 0, static_cast<int32_t>(width), 0,
                 static_cast<int32_t>(height), pendingColor);
    }
    return bytes.data();
}

// Clips the rectangle to the surface and fills it, either at once or by leaving a note for Data.
// It returns false without touching anything when the format cannot be filled this way.
bool PixelStore::Fill(const Rect& rect, Color color) {
    const uint32_t bpp = BytesPerPixel(format);
    if (bpp == 0 || bpp == 3 || IsDepthFormat(format)) {
        return false;
    }
    // The right edge is clamped from left upwards and the bottom edge from top upwards, so an
    // inverted rectangle becomes empty instead of negative. On a surface 64 wide, -10 to 100
    // becomes 0 to 64, and 20 to 5 becomes 20 to 20.
    const int32_t left = std::clamp(rect.left, 0, static_cast<int32_t>(width));
    const int32_t right = std::clamp(rect.right, left, static_cast<int32_t>(width));
    const int32_t top = std::clamp(rect.top, 0, static_cast<int32_t>(height));
    const int32_t bottom = std::clamp(rect.bottom, top, static_cast<int32_t>(height));
    // A full cover replaces everything, so only the colour is noted and no pixel memory is
    // allocated or written. A second full fill simply overwrites the colour still waiting.
    if (left == 0 && top == 0 && right == static_cast<int32_t>(width) &&
        bottom == static_cast<int32_t>(height)) {
        fillPending = true;
        pendingColor = color;
        ++version;
        return true;
    }
    // Going through Data first writes out a waiting full fill, so this smaller rectangle lands on
    // top of it and is not erased by it later.
    FillRows(Data(), pitch, bpp, left, right, top, bottom, color);
    ++version;
    return true;
}

// Shared check and address calculation for surface locks. The caller must hold the core mutex. On
// refusal, out and the store are left unchanged; on success the store stays locked until
// UnlockRect, and a second lock before that is refused. A null rect means the whole surface.
static Result LockStore(PixelStore& store, bool lockable, LockedRect& out, const Rect* rect) {
    if (!lockable || store.locked) {
        return Result::InvalidCall;
    }
    size_t offset = 0;
    if (rect != nullptr) {
        // The rectangle must be non-empty and lie wholly inside the surface; unlike Fill, nothing
        // is clipped here.
        if (rect->left < 0 || rect->top < 0 || rect->right > static_cast<int32_t>(store.width) ||
            rect->bottom > static_cast<int32_t>(store.height) || rect->left >= rect->right ||
            rect->top >= rect->bottom) {
            return Result::InvalidCall;
        }
        // Compressed pixels are stored in 4x4 blocks, so an address exists only for a corner on a
        // block boundary, and pitch spans one row of blocks. For DXT1 with left 8 and top 4 the
        // offset is 1 * pitch + 2 * 8, that is pitch + 16.
        if (IsBlockCompressed(store.format)) {
            if (rect->left % 4 != 0 || rect->top % 4 != 0) {
                return Result::InvalidCall;
            }
            offset = static_cast<size_t>(rect->top / 4) * store.pitch +
                     static_cast<size_t>(rect->left / 4) * (store.format == Format::DXT1 ? 8 : 16);
        } else {
            offset = static_cast<size_t>(rect->top) * store.pitch +
                     static_cast<size_t>(rect->left) * BytesPerPixel(store.format);
        }
    }
    out.bits = store.Data() + offset;
    // The caller writes through a raw pointer that cannot be watched, so taking the lock already
    // counts as a change, even if the caller only reads.
    ++store.version;
    out.pitch = static_cast<int32_t>(store.pitch);
    store.locked = true;
    return Result::Ok;
}

// ---- Surfaces ----------------------------------------------------------------------------

SurfaceImpl::SurfaceImpl(CorePtr core, Pool pool, Format format, uint32_t width, uint32_t height,
                         uint32_t usage, bool lockable)
    : Object(std::move(core), ResourceType::Surface, pool),
      own_(std::make_unique<PixelStore>(format, width, height)),
      store_(own_.get()),
      usage_(usage),
      lockable_(lockable) {}

// The pixels stay owned by the texture: own_ remains null and store_ points at the texture's
// level. The true passed to Object marks the surface as part of a container, which keeps its
// destruction out of the recorded events.
SurfaceImpl::SurfaceImpl(CorePtr core, TextureImpl* container, PixelStore* store, Pool pool,
                         uint32_t usage, bool lockable, uint32_t level)
    : Object(std::move(core), ResourceType::Surface, pool, true),
      container_(container),
      level_(level),
      store_(store),
      usage_(usage),
      lockable_(lockable) {}

// A texture level has no lifetime of its own. Its references are counted on the texture, so
// holding one level keeps the texture and all its levels alive.
void SurfaceImpl::AddRef() const {
    if (container_ != nullptr) {
        container_->AddRef();
    } else {
        Object::AddRef();
    }
}

// For a level, dropping the last reference this way can end the texture, whose destructor deletes
// this surface too. Nothing may use this object after the call.
uint32_t SurfaceImpl::Release() const {
    return container_ != nullptr ? container_->Release() : Object::Release();
}

uint32_t SurfaceImpl::RefCount() const {
    return container_ != nullptr ? container_->RefCount() : Object::RefCount();
}

SurfaceDesc SurfaceImpl::GetDesc() const {
    return {store_->format, ResourceType::Surface, usage_,
            GetPool(),      store_->width,         store_->height};
}

// The flags argument is ignored. The mutex is held across LockStore so that testing and setting
// the locked flag is one step between threads.
Result SurfaceImpl::LockRect(LockedRect& out, const Rect* rect, uint32_t) {
    std::lock_guard lock(core_->mutex);
    const Result r = LockStore(*store_, lockable_, out, rect);
    if (r != Result::Ok) {
        core_->Add(EventKind::Refused, "lock " + Label(this) + " refused");
    }
    return r;
}

Result SurfaceImpl::UnlockRect() {
    std::lock_guard lock(core_->mutex);
    if (!store_->locked) {
        return Result::InvalidCall;
    }
    store_->locked = false;
    return Result::Ok;
}

// ---- Textures ----------------------------------------------------------------------------

TextureImpl::TextureImpl(CorePtr core, uint32_t width, uint32_t height, uint32_t levels,
                         uint32_t usage, Format format, Pool pool)
    : Object(std::move(core), ResourceType::Texture, pool), usage_(usage) {
    // Default-pool textures can be locked only when dynamic; render targets never.
    const bool lockable = (pool != Pool::Default || (usage & usage::Dynamic) != 0) &&
                          (usage & (usage::RenderTarget | usage::DepthStencil)) == 0;
    // Each level halves the size and stops at 1, so a 256 by 64 texture has a level 7 of 2 by 1,
    // where 64 >> 7 would give 0.
    for (uint32_t i = 0; i < levels; ++i) {
        levels_.push_back(std::make_unique<PixelStore>(format, std::max(1u, width >> i),
                                                       std::max(1u, height >> i)));
        // Uses the member core_, since the core parameter has already been moved into the base
        // class and is empty by now.
        surfaces_.push_back(
            new SurfaceImpl(core_, this, levels_.back().get(), pool, usage, lockable, i));
        // The name is built once from the texture's label at this moment; renaming the texture
        // later does not rename its levels.
        surfaces_.back()->SetDebugName(Label(this) + "/" + std::to_string(i));
    }
}

// Level surfaces forward their counting to the texture, so their own count never frees them and
// they are deleted by hand. This runs before the base destructor, so the levels leave the core's
// live table ahead of the texture.
TextureImpl::~TextureImpl() {
    for (SurfaceImpl* s : surfaces_) {
        delete s;
    }
}

Result TextureImpl::GetLevelDesc(uint32_t level, SurfaceDesc& out) const {
    if (level >= surfaces_.size()) {
        return Result::InvalidCall;
    }
    out = surfaces_[level]->GetDesc();
    // The surface describes itself as a Surface; seen through the texture, the same level is
    // reported as a Texture.
    out.type = ResourceType::Texture;
    return Result::Ok;
}

Ref<ISurface> TextureImpl::GetSurfaceLevel(uint32_t level) {
    if (level >= surfaces_.size()) {
        return nullptr;
    }
    return Ref<ISurface>::Share(surfaces_[level]);
}

Result TextureImpl::LockRect(uint32_t level, LockedRect& out, const Rect* rect, uint32_t flags) {
    if (level >= surfaces_.size()) {
        return Result::InvalidCall;
    }
    // Locking goes through the level's surface, so a lock taken here and one taken on the surface
    // from GetSurfaceLevel exclude each other. Other levels have their own stores and stay
    // lockable.
    return surfaces_[level]->LockRect(out, rect, flags);
}

Result TextureImpl::UnlockRect(uint32_t level) {
    if (level >= surfaces_.size()) {
        return Result::InvalidCall;
    }
    return surfaces_[level]->UnlockRect();
}

// ---- Buffers -----------------------------------------------------------------------------

template <typename Interface, typename Desc, ResourceType kType>
Result BufferImpl<Interface, Desc, kType>::Lock(uint32_t offset, uint32_t size, void** data,
                                                uint32_t) {
    // The base class depends on a template parameter, so core_ is found only when written with
    // this->.
    Core& core = *this->core_;
    std::lock_guard lock(core.mutex);
    const uint64_t length = bytes_.size();
    // A size of 0 means everything from offset to the end. The sum is made in 64 bits: offset
    // 0xFFFFFFF0 plus size 0x20 would wrap to 0x10 in 32 bits and pass the check below.
    const uint64_t end = size == 0 ? length : static_cast<uint64_t>(offset) + size;
    // For a buffer of 100 bytes, offset 96 with size 4 ends at 100 and is accepted, while size 8
    // ends at 104 and is refused.
    if (data == nullptr || offset > length || end > length) {
        core.Add(EventKind::Refused, "lock " + Label(this) + " refused: " + std::to_string(offset) +
                                         "+" + std::to_string(size) + " past " +
                                         std::to_string(length));
        return Result::InvalidCall;
    }
    *data = bytes_.data() + offset;
    // Buffer locks are counted, so several may be open at once and each needs its own Unlock.
    // Surfaces allow just one.
    ++locks_;
    ++version_;
    return Result::Ok;
}

template <typename Interface, typename Desc, ResourceType kType>
Result BufferImpl<Interface, Desc, kType>::Unlock() {
    std::lock_guard lock(this->core_->mutex);
    if (locks_ == 0) {
        return Result::InvalidCall;
    }
    --locks_;
    return Result::Ok;
}

// Lock and Unlock are defined in this source file, so the compiler must be told here which
// versions to generate. A further kind of buffer needs its own line, or other files using it will
// fail to link.
template class BufferImpl<IVertexBuffer, VertexBufferDesc, ResourceType::VertexBuffer>;
template class BufferImpl<IIndexBuffer, IndexBufferDesc, ResourceType::IndexBuffer>;

// Takes the furthest end rather than the last entry, so elements may be listed in any order.
// Elements at offset 0 with size 12 and offset 12 with size 4 give 16; a stream without elements
// gives 0.
uint32_t DeclarationImpl::StreamStride(uint16_t stream) const {
    uint32_t end = 0;
    for (const VertexElement& e : elements_) {
        if (e.stream == stream) {
            end = std::max(end, static_cast<uint32_t>(e.offset) + DeclTypeSize(e.type));
        }
    }
    return end;
}

// ---- Effects -----------------------------------------------------------------------------

EffectHandle EffectImpl::HandleOf(std::string_view name, bool technique) {
    std::lock_guard lock(core_->mutex);
    if (name.empty()) {
        return 0;
    }
    // The first lookup fixes whether a name is a parameter or a technique. If "a" was first asked
    // for as a parameter and got handle 1, asking for it as a technique yields 0.
    if (const auto it = handles_.find(name); it != handles_.end()) {
        return names_[it->second - 1].second == technique ? it->second : 0;
    }
    // The entry is added before the handle is taken, so the new size is the handle: the third name
    // gets 3 and sits at index 2. Entries must never be removed or reordered, or handles already
    // given out would name something else.
    names_.emplace_back(std::string(name), technique);
    const auto handle = static_cast<EffectHandle>(names_.size());
    handles_.emplace(std::string(name), handle);
    return handle;
}

// Takes no lock; the callers here already hold the core mutex.
std::string EffectImpl::NameOf(EffectHandle handle) const {
    return handle >= 1 && handle <= names_.size() ? names_[handle - 1].first : std::string("?");
}

EffectHandle EffectImpl::GetParameterByName(std::string_view name) {
    return HandleOf(name, false);
}

EffectHandle EffectImpl::GetTechniqueByName(std::string_view name) {
    return HandleOf(name, true);
}

Result EffectImpl::SetTechnique(EffectHandle technique) {
    std::lock_guard lock(core_->mutex);
    if (technique == 0 || technique > names_.size() || !names_[technique - 1].second) {
        core_->Add(EventKind::Refused, Label(this) + " technique refused");
        return Result::InvalidCall;
    }
    technique_ = technique;
    core_->Add(EventKind::Effect, Label(this) + " technique " + NameOf(technique));
    return Result::Ok;
}

// Every typed setter ends here. The value is recorded as text but not stored in the effect, so it
// cannot be read back from it. Handle 0, an unknown handle or a technique's handle is refused.
Result EffectImpl::Set(EffectHandle parameter, std::string valueText) {
    std::lock_guard lock(core_->mutex);
    if (parameter == 0 || parameter > names_.size() || names_[parameter - 1].second) {
        core_->Add(EventKind::Refused, Label(this) + " set refused");
        return Result::InvalidCall;
    }
    core_->Add(EventKind::Effect, Label(this) + " set " + NameOf(parameter) + " " + valueText);
    return Result::Ok;
}

Result EffectImpl::SetBool(EffectHandle p, bool v) {
    return Set(p, v ? "true" : "false");
}
Result EffectImpl::SetInt(EffectHandle p, int32_t v) {
    return Set(p, std::to_string(v));
}
Result EffectImpl::SetFloat(EffectHandle p, float v) {
    return Set(p, FloatText(v));
}

Result EffectImpl::SetFloatArray(EffectHandle p, std::span<const float> values) {
    std::string text = "[";
    for (size_t i = 0; i < values.size(); ++i) {
        text += (i ? "," : "") + FloatText(values[i]);
    }
    return Set(p, text + "]");
}

Result EffectImpl::SetVector(EffectHandle p, const math::Vec4& v) {
    return Set(p, "(" + FloatText(v.x) + "," + FloatText(v.y) + "," + FloatText(v.z) + "," +
                      FloatText(v.w) + ")");
}

Result EffectImpl::SetMatrix(EffectHandle p, const Matrix& m) {
    return Set(p, MatrixText(m));
}

// Only the number of matrices is recorded, not their contents.
Result EffectImpl::SetMatrixArray(EffectHandle p, std::span<const Matrix> values) {
    return Set(p, std::to_string(values.size()) + " matrices");
}

Result EffectImpl::SetTexture(EffectHandle p, ITexture* texture) {
    const Result r = Set(p, texture != nullptr ? Label(texture) : "none");
    // The reference is kept only once Set has accepted the handle. Set has released the mutex by
    // then, so it is taken again to change textures_.
    if (r == Result::Ok && texture != nullptr) {
        std::lock_guard lock(core_->mutex);
        textures_.push_back(Ref<ITexture>::Share(texture));
    }
    return r;
}

Result EffectImpl::SetValue(EffectHandle p, std::span<const uint8_t> bytes) {
    return Set(p, std::to_string(bytes.size()) + " bytes");
}

// Needs a chosen technique and no Begin still open. The pass count can be left out by passing
// null, and the flags are ignored.
Result EffectImpl::Begin(uint32_t* passCount, uint32_t) {
    std::lock_guard lock(core_->mutex);
    if (begun_ || technique_ == 0) {
        core_->Add(EventKind::Refused, Label(this) + " begin refused");
        return Result::InvalidCall;
    }
    begun_ = true;
    if (passCount != nullptr) {
        *passCount = passCount_;
    }
    core_->Add(EventKind::Effect, Label(this) + " begin passes=" + std::to_string(passCount_));
    return Result::Ok;
}

// Passes do not nest, and the index runs from 0 to passCount_ - 1. Passes may be opened in any
// order and more than once.
Result EffectImpl::BeginPass(uint32_t pass) {
    std::lock_guard lock(core_->mutex);
    if (!begun_ || inPass_ || pass >= passCount_) {
        core_->Add(EventKind::Refused, Label(this) + " pass " + std::to_string(pass) + " refused");
        return Result::InvalidCall;
    }
    inPass_ = true;
    core_->Add(EventKind::Effect, Label(this) + " pass " + std::to_string(pass));
    return Result::Ok;
}

Result EffectImpl::CommitChanges() {
    std::lock_guard lock(core_->mutex);
    if (!inPass_) {
        return Result::InvalidCall;
    }
    core_->Add(EventKind::Effect, Label(this) + " commit");
    return Result::Ok;
}

Result EffectImpl::EndPass() {
    std::lock_guard lock(core_->mutex);
    if (!inPass_) {
        return Result::InvalidCall;
    }
    inPass_ = false;
    core_->Add(EventKind::Effect, Label(this) + " endpass");
    return Result::Ok;
}

Result EffectImpl::End() {
    std::lock_guard lock(core_->mutex);
    if (!begun_) {
        return Result::InvalidCall;
    }
    begun_ = false;
    // Ending the effect also closes a pass that is still open, without recording an endpass for
    // it.
    inPass_ = false;
    core_->Add(EventKind::Effect, Label(this) + " end");
    return Result::Ok;
}

// Changes only the flag that the core watches through TrackLost; the technique, handles and kept
// textures survive.
void EffectImpl::OnLostDevice() {
    std::lock_guard lock(core_->mutex);
    lost_ = true;
    core_->Add(EventKind::Effect, Label(this) + " lost");
}

void EffectImpl::OnResetDevice() {
    std::lock_guard lock(core_->mutex);
    lost_ = false;
    core_->Add(EventKind::Effect, Label(this) + " reset");
}

// ---- Fonts -------------------------------------------------------------------------------

static std::string FormatText(uint32_t format) {
    static constexpr FlagName kFlags[] = {
        {text_format::Center, "Center"},         {text_format::Right, "Right"},
        {text_format::VCenter, "VCenter"},       {text_format::Bottom, "Bottom"},
        {text_format::WordBreak, "WordBreak"},   {text_format::SingleLine, "SingleLine"},
        {text_format::ExpandTabs, "ExpandTabs"}, {text_format::NoClip, "NoClip"},
        {text_format::CalcRect, "CalcRect"},
    };
    return FlagsText(format, kFlags);
}

int32_t FontImpl::Draw(std::string_view text, Rect& rect, uint32_t format, Color color) {
    std::lock_guard lock(core_->mutex);
    // A measurement uses the font's face (the real one, or the fake one tests install); a
    // draw reports the font height.
    if (format & text_format::CalcRect) {
        // A measuring call returns here, so it leaves no event behind. The text goes back to
        // UTF-16 because that is what the measuring function takes.
        return MeasureFontText(desc_, plat::Utf8ToUtf16(text), rect, format);
    }
    core_->Add(EventKind::Text, "text " + Label(this) + " (" + std::to_string(rect.left) + "," +
                                    std::to_string(rect.top) + "," + std::to_string(rect.right) +
                                    "," + std::to_string(rect.bottom) + ") " + FormatText(format) +
                                    " " + ColorText(color) + " \"" + std::string(text) + "\"");
    return desc_.height;
}

// Both public forms convert to UTF-8 first, so the same text is recorded alike whichever form was
// called.
int32_t FontImpl::DrawTextA(std::string_view text, Rect& rect, uint32_t format, Color color) {
    return Draw(AnsiToUtf8(text), rect, format, color);
}

int32_t FontImpl::DrawTextW(std::u16string_view text, Rect& rect, uint32_t format, Color color) {
    return Draw(plat::Utf16ToUtf8(text), rect, format, color);
}

void FontImpl::OnLostDevice() {
    std::lock_guard lock(core_->mutex);
    lost_ = true;
    core_->Add(EventKind::Font, Label(this) + " lost");
}

void FontImpl::OnResetDevice() {
    std::lock_guard lock(core_->mutex);
    lost_ = false;
    core_->Add(EventKind::Font, Label(this) + " reset");
}

}  // namespace plat::gfx::record
