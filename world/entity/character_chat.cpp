// Speech balloons and shop signs.

#include "world/entity/character_chat.h"

#include "app/render/frame_time.h"
#include "app/render/render_device.h"
#include "app/render/screen_vertex.h"
#include "app/render/text_texture.h"
#include "app/settings/settings.h"
#include "scene/terrain/water_renderer.h"
#include "state/game_data.h"
#include "tables/text/chat_log.h"
#include "world/entity/character.h"
#include "world/entity/monster.h"
#include "world/game_render_client.h"
#include "world/world_mgr.h"
#include "world/world_name_tags.h"

namespace {

using plat::gfx::Blend;
using plat::gfx::IDevice;
using plat::gfx::PrimitiveType;
using plat::gfx::RenderState;
using plat::gfx::StageState;
using plat::gfx::TextureOp;
namespace tex_arg = plat::gfx::tex_arg;

constexpr float kBalloonHeight = 1.5f;
// Share of a shape model's height at which the balloon sits: a model 2.0 high gives 1.8.
constexpr float kShapeBalloonFactor = 0.9f;
// The map where every faction reads the others' shop titles.
constexpr uint16_t kOpenTitleMap = 42;
// Counts the terminator, so at most 259 units of garbled text are shown.
constexpr size_t kGarbledUnits = 260;

bool InterfaceShown() {
    return g_Settings.m_bInterfaceVisible != 0;
}

// True only while the water renderer is capturing with water switched on. UpdateBalloon skips that
// pass, or a frame with a reflection would take its time off the balloon twice.
bool WaterReflectionPass() {
    const CWaterRenderer* water = GameRenderClient().WaterRenderer();
    return g_Settings.VIDEO.WATER != 0 && water != nullptr && water->IsCapturing();
}

// Returns null without a text context; DrawTextBox accepts that and draws the box alone.
std::unique_ptr<TextTexture> ChatTextTexture(const char16_t* text) {
    CRenderDevice& render = CRenderDevice::Get();
    if (!render.m_pTextTextureContext) {
        return nullptr;
    }
    return CreateTextTextureW(text, *render.m_pTextTextureContext);
}

}  // namespace

CCharacterChat::CCharacterChat() = default;
CCharacterChat::~CCharacterChat() = default;

// With w = 100, x = 400 and y = 300 the box spans 339.5 to 459.5 across and 289.5 to 319.5 down.
// The height is fixed at 30 whatever the text.
void DrawTextBox(const TextTexture* text, int x, int y, float depth, uint32_t boxColour,
                 uint32_t textColour) {
    IDevice* device = CRenderDevice::Get().GetDevice();
    if (device == nullptr) {
        return;
    }
    // A null text counts as width 0, which still leaves a box 20 wide.
    const int w = text != nullptr ? text->width : 0;
    const float left = static_cast<float>(x - w / 2 - 10) - 0.5f;
    const float right = left + static_cast<float>(w + 20);
    const float top = static_cast<float>(y - 10) - 0.5f;
    const float bottom = static_cast<float>(y - 10 + 30) - 0.5f;
    const plat::gfx::Color colour = boxColour;
    const ScreenVertex quad[4] = {
        {left, top, depth, 1.0f, colour, 0.0f, 0.0f},
        {right, top, depth, 1.0f, colour, 1.0f, 0.0f},
        {right, bottom, depth, 1.0f, colour, 1.0f, 1.0f},
        {left, bottom, depth, 1.0f, colour, 0.0f, 1.0f},
    };
    // The general 2D states go first because the blend and stage settings below are laid over
    // them.
    CRenderDevice::Get().SetRenderStates2D();
    device->SetFVF(kScreenVertexFvf);
    device->SetTexture(0, nullptr);
    device->SetRenderState(RenderState::AlphaBlendEnable, true);
    device->SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    device->SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
    // The box's colour and alpha are its vertices' own.
    device->SetTextureStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
    device->SetTextureStageState(0, StageState::ColorArg1, tex_arg::Diffuse);
    device->SetTextureStageState(0, StageState::AlphaOp, TextureOp::SelectArg1);
    device->SetTextureStageState(0, StageState::AlphaArg1, tex_arg::Diffuse);
    device->DrawPrimitiveUP(PrimitiveType::TriangleFan, 2, quad, sizeof(ScreenVertex));
    // Puts the alpha source back to the texture before the text is drawn; left on Diffuse, a later
    // draw relying on this stage would ignore its texture's alpha.
    device->SetTextureStageState(0, StageState::AlphaArg1, tex_arg::Texture);
    if (text != nullptr) {
        DrawTextTexture(*text, x - w / 2, y, depth, textColour);
    }
}

// The height is added in world space before projecting, so the balloon's distance from the head
// shrinks on screen as the character moves away. The projected z becomes the box's depth.
void DrawBalloon(const CCharacterChat& balloon, const plat::math::Vec3& position) {
    if (!InterfaceShown()) {
        return;
    }
    const plat::math::Vec3 anchor{position.x, position.y + balloon.height, position.z};
    const plat::math::Vec3 screen = CRenderDevice::Get().ProjectToScreen(anchor);
    DrawTextBox(balloon.textTexture.get(), static_cast<int>(screen.x),
                static_cast<int>(screen.y), screen.z, kBalloonBoxColour, kBalloonTextColour);
}

// A new line replaces the old balloon and restarts its time; a null or empty one leaves the
// current balloon alone.
void CCharacter::Say(const char16_t* text) {
    if (text == nullptr || text[0] == u'\0') {
        return;
    }
    chat = std::make_unique<CCharacterChat>();
    chat->textTexture = ChatTextTexture(text);
    chatTime = kBalloonSeconds;
    // Measured once per line: a shape model gained or lost later does not move a balloon already
    // up.
    chat->height = shapeModel != nullptr ? shapeModel->height * kShapeBalloonFactor
                                         : kBalloonHeight;
}

// Time runs only in calls that get past the first check, so switching balloons off pauses the
// countdown. Hiding the interface does not: DrawBalloon then draws nothing, but the time still
// goes down.
void CCharacter::UpdateBalloon() {
    if (!chat || WaterReflectionPass() || g_Settings.USER.TALK_BALLOON == 0) {
        return;
    }
    DrawBalloon(*chat, {position[0], position[1], position[2]});
    chatTime -= g_fFrameElapsedTime;
    // Checked after drawing, so the balloon is still shown in the frame that uses up its time.
    if (chatTime < 0.0f) {
        chat.reset();
    }
}

// Readers of the sign's own country, and everyone on the open-title map, get the plain text;
// others get it garbled. The choice is baked into the texture, so a change of map or country needs
// a new one.
std::unique_ptr<TextTexture> MakeSignTexture(uint8_t country, const char16_t* text) {
    if (text == nullptr) {
        return nullptr;
    }
    if (country != g_GameData.m_CharCountry && g_GameData.m_MapId != kOpenTitleMap) {
        char16_t garbled[kGarbledUnits] = {};
        GarbleChatText(text, garbled);
        // Ends the string even if the garbled text fills the whole buffer.
        garbled[kGarbledUnits - 1] = u'\0';
        return ChatTextTexture(garbled);
    }
    return ChatTextTexture(text);
}

// Without a texture nothing is drawn, whereas DrawTextBox by itself would leave an empty box.
void DrawSign(const TextTexture* signTexture, int x, int y, float depth) {
    if (signTexture == nullptr || !InterfaceShown()) {
        return;
    }
    DrawTextBox(signTexture, x, y, depth, kSignBoxColour, kSignTextColour);
}
