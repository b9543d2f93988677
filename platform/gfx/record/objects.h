// Internal to the record backend: the objects a record device makes.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/record/core.h"

namespace plat::gfx::record {

using CorePtr = std::shared_ptr<Core>;

// Common part of every object: an id, a debug name, registration with the core.
template <typename Interface>
class Object : public Interface {
public:
    ResourceType Type() const override { return type_; }
    uint32_t Id() const override { return id_; }
    // The lock keeps a rename from overlapping code that reads the name while holding the core
    // mutex, such as the labels built for events.
    void SetDebugName(std::string_view name) override {
        std::lock_guard lock(core_->mutex);
        name_ = name;
    }
    const std::string& DebugName() const override { return name_; }
    Pool GetPool() const { return pool_; }
    Core& GetCore() const { return *core_; }

protected:
    // Registers the object under a fresh id while the derived part is not yet built, so the live
    // table briefly points at an unfinished object. Taking the id and adding the entry under one
    // lock keeps ids unique between threads.
    Object(CorePtr core, ResourceType type, Pool pool, bool partOfContainer = false)
        : core_(std::move(core)), type_(type), pool_(pool) {
        std::lock_guard lock(core_->mutex);
        id_ = core_->nextId++;
        core_->live[id_] = LiveEntry{this, pool, partOfContainer, nullptr};
    }
    // The derived part is already gone here, so virtual calls made by Label reach the versions in
    // this class. The lock is released at the end of the body, before core_ is dropped, so the
    // mutex outlives its guard.
    ~Object() override {
        std::lock_guard lock(core_->mutex);
        // Levels of a texture vanish silently; only the texture itself records a release.
        if (!core_->live[id_].partOfContainer) {
            core_->Add(EventKind::Release, "release " + Label(this));
        }
        core_->live.erase(id_);
        // Called with the mutex held and after the entry is erased, so the callback can no longer
        // find this id in the live table.
        if (core_->onRelease) {
            core_->onRelease(id_);
        }
    }
    // Gives the core a pointer to the derived class's flag, so later changes are seen without
    // another call. The flag must live as long as the object, and the entry must already exist,
    // which the constructor ensures.
    void TrackLost(const bool* lost) {
        std::lock_guard lock(core_->mutex);
        core_->live[id_].lost = lost;
    }

    // Shared ownership: the core stays alive until its last object is gone, because the destructor
    // still needs it.
    CorePtr core_;

private:
    ResourceType type_;
    Pool pool_;
    uint32_t id_ = 0;
    std::string name_;
};

// Pixels of one surface or texture level, allocated on first use.
struct PixelStore {
    // Format and size fix the memory layout. Changing them after construction would leave pitch
    // and bytes out of step.
    Format format = Format::Unknown;
    uint32_t width = 0, height = 0;
    // Bytes from the start of one row to the next, which for compressed formats is a row of 4x4
    // blocks.
    uint32_t pitch = 0;
    // Empty until Data is first called, so it says nothing about the surface size; use Size for
    // that.
    std::vector<uint8_t> bytes;
    bool locked = false;
    // Bumped whenever the pixels may change, so a drawing backend knows to upload them again.
    uint32_t version = 1;

    // A fill of the whole surface waits here until someone looks at the pixels, so that
    // clearing every frame costs nothing.
    bool fillPending = false;
    // Meaningful only while fillPending is true.
    Color pendingColor = 0;

    PixelStore(Format f, uint32_t w, uint32_t h)
        : format(f), width(w), height(h), pitch(SurfacePitch(f, w)) {}
    uint8_t* Data();
    // Worked out from the format and size, so it is right even before any memory is allocated.
    size_t Size() const { return SurfaceByteSize(format, width, height); }
    // Fills a rectangle of a format of 1, 2 or 4 bytes per pixel with a 32-bit colour;
    // false for other formats.
    bool Fill(const Rect& rect, Color color);
};

class TextureImpl;

// A surface that either owns its pixels or is a view of one texture level. container_ tells the
// two apart: null means it stands alone and counts its own references.
class SurfaceImpl final : public Object<ISurface> {
public:
    // A free-standing surface.
    SurfaceImpl(CorePtr core, Pool pool, Format format, uint32_t width, uint32_t height,
                uint32_t usage, bool lockable);
    // A level of a texture: its references count on the texture.
    SurfaceImpl(CorePtr core, TextureImpl* container, PixelStore* store, Pool pool, uint32_t usage,
                bool lockable, uint32_t level);

    void AddRef() const override;
    uint32_t Release() const override;
    uint32_t RefCount() const override;

    SurfaceDesc GetDesc() const override;
    Result LockRect(LockedRect& out, const Rect* rect, uint32_t flags) override;
    Result UnlockRect() override;

    // Hands out the store without locking, so the caller has to keep other threads away from it.
    PixelStore& Store() { return *store_; }
    uint32_t Usage() const { return usage_; }
    TextureImpl* Container() const { return container_; }
    uint32_t Level() const { return level_; }

private:
    TextureImpl* container_ = nullptr;
    uint32_t level_ = 0;
    // Must stay declared before store_: members are initialised in this order, and the
    // free-standing constructor sets store_ from own_.
    std::unique_ptr<PixelStore> own_;
    PixelStore* store_ = nullptr;
    uint32_t usage_ = 0;
    bool lockable_ = true;
};

// Owns one pixel store and one surface per level. The two vectors run in parallel, so index i in
// both is mip level i.
class TextureImpl final : public Object<ITexture> {
public:
    TextureImpl(CorePtr core, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                Format format, Pool pool);
    ~TextureImpl() override;

    uint32_t LevelCount() const override { return static_cast<uint32_t>(levels_.size()); }
    Result GetLevelDesc(uint32_t level, SurfaceDesc& out) const override;
    Ref<ISurface> GetSurfaceLevel(uint32_t level) override;
    Result LockRect(uint32_t level, LockedRect& out, const Rect* rect, uint32_t flags) override;
    Result UnlockRect(uint32_t level) override;
    // Does nothing: smaller levels keep whatever was written to them and are not derived from
    // level 0.
    void GenerateMipSubLevels() override {}
    // Does not check the level, unlike the public calls; it must be below LevelCount.
    PixelStore& Store(uint32_t level) { return *levels_[level]; }
    uint32_t Usage() const { return usage_; }

private:
    uint32_t usage_ = 0;
    // Held by pointer so that a store keeps its address while the vector grows, since the surfaces
    // point at the stores.
    std::vector<std::unique_ptr<PixelStore>> levels_;
    std::vector<SurfaceImpl*> surfaces_;
};

// Vertex and index buffers: their bytes in memory, locked by range.
template <typename Interface, typename Desc, ResourceType kType>
class BufferImpl final : public Object<Interface> {
public:
    // The whole length is allocated and zeroed at once, unlike pixels, which wait for first use.
    // The size never changes afterwards, so pointers from Lock stay valid while the buffer lives.
    BufferImpl(CorePtr core, const Desc& desc)
        : Object<Interface>(std::move(core), kType, desc.pool),
          desc_(desc),
          bytes_(desc.length, 0) {}
    Desc GetDesc() const override { return desc_; }
    Result Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override;
    Result Unlock() override;
    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    // Bumped by every lock, so a drawing backend knows to upload the bytes again.
    uint32_t Version() const { return version_; }

private:
    Desc desc_;
    std::vector<uint8_t> bytes_;
    // Number of locks still open; Unlock refuses to go below 0.
    int locks_ = 0;
    uint32_t version_ = 1;
};

using VertexBufferImpl = BufferImpl<IVertexBuffer, VertexBufferDesc, ResourceType::VertexBuffer>;
using IndexBufferImpl = BufferImpl<IIndexBuffer, IndexBufferDesc, ResourceType::IndexBuffer>;

class DeclarationImpl final : public Object<IVertexDeclaration> {
public:
    // Copies the elements, so the caller's array need not outlive the call.
    DeclarationImpl(CorePtr core, std::span<const VertexElement> elements)
        : Object(std::move(core), ResourceType::VertexDeclaration, Pool::Managed),
          elements_(elements.begin(), elements.end()) {}
    std::span<const VertexElement> Elements() const override { return elements_; }
    // Bytes per vertex of one stream: the end of its last element.
    uint32_t StreamStride(uint16_t stream) const;

private:
    std::vector<VertexElement> elements_;
};

template <typename Interface>
class ShaderImpl final : public Object<Interface> {
public:
    ShaderImpl(CorePtr core, ResourceType type, std::string_view source, ShaderVersion version)
        : Object<Interface>(std::move(core), type, Pool::Managed),
          source_(source),
          version_(version) {}
    // A view into this object's own copy of the source, valid only while the shader lives.
    std::string_view Source() const override { return source_; }
    ShaderVersion Version() const override { return version_; }

private:
    std::string source_;
    ShaderVersion version_;
};

class EffectImpl final : public Object<IEffect> {
public:
    EffectImpl(CorePtr core, size_t sourceBytes, uint32_t passCount)
        : Object(std::move(core), ResourceType::Effect, Pool::Managed),
          sourceBytes_(sourceBytes),
          passCount_(passCount) {
        // The base constructor has already made the live entry and lost_ is initialised, so the
        // core can read the flag from here on.
        TrackLost(&lost_);
    }
    size_t SourceBytes() const { return sourceBytes_; }

    EffectHandle GetParameterByName(std::string_view name) override;
    EffectHandle GetTechniqueByName(std::string_view name) override;
    Result SetTechnique(EffectHandle technique) override;
    EffectHandle GetCurrentTechnique() const override { return technique_; }
    Result SetBool(EffectHandle parameter, bool value) override;
    Result SetInt(EffectHandle parameter, int32_t value) override;
    Result SetFloat(EffectHandle parameter, float value) override;
    Result SetFloatArray(EffectHandle parameter, std::span<const float> values) override;
    Result SetVector(EffectHandle parameter, const math::Vec4& value) override;
    Result SetMatrix(EffectHandle parameter, const Matrix& value) override;
    Result SetMatrixArray(EffectHandle parameter, std::span<const Matrix> values) override;
    Result SetTexture(EffectHandle parameter, ITexture* texture) override;
    Result SetValue(EffectHandle parameter, std::span<const uint8_t> bytes) override;
    Result Begin(uint32_t* passCount, uint32_t flags) override;
    Result BeginPass(uint32_t pass) override;
    Result CommitChanges() override;
    Result EndPass() override;
    Result End() override;
    void OnLostDevice() override;
    void OnResetDevice() override;

private:
    // Parameters and techniques share one handle space: names are looked up once.
    EffectHandle HandleOf(std::string_view name, bool technique);
    Result Set(EffectHandle parameter, std::string valueText);
    std::string NameOf(EffectHandle handle) const;

    size_t sourceBytes_;
    uint32_t passCount_;
    // The std::less<> comparison lets HandleOf search with a string_view without building a string
    // first.
    std::map<std::string, EffectHandle, std::less<>> handles_;
    std::vector<std::pair<std::string, bool>> names_;  // by handle - 1: name, is technique
    std::vector<Ref<ITexture>> textures_;              // keeps set textures alive
    // Stays 0 until SetTechnique succeeds, and Begin is refused while it is 0.
    EffectHandle technique_ = 0;
    bool begun_ = false;
    // True only while begun_ is also true: BeginPass requires it and End clears both.
    bool inPass_ = false;
    bool lost_ = false;
};

class FontImpl final : public Object<IFont> {
public:
    FontImpl(CorePtr core, const FontDesc& desc)
        : Object(std::move(core), ResourceType::Font, Pool::Managed), desc_(desc) {
        TrackLost(&lost_);
    }
    const FontDesc& Desc() const override { return desc_; }
    int32_t DrawTextA(std::string_view text, Rect& rect, uint32_t format, Color color) override;
    int32_t DrawTextW(std::u16string_view text, Rect& rect, uint32_t format, Color color) override;
    void OnLostDevice() override;
    void OnResetDevice() override;

private:
    // Expects UTF-8 and does the work for both public forms. It returns the measured result for a
    // CalcRect call and the font height otherwise.
    int32_t Draw(std::string_view textUtf8, Rect& rect, uint32_t format, Color color);

    FontDesc desc_;
    // Read by the core through the pointer given to TrackLost; drawing does not look at it.
    bool lost_ = false;
};

}  // namespace plat::gfx::record
