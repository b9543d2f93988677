// The name tags, the last drawing of the world render: the names of NPCs, corpses, characters and
// some monsters in screen space over their owners, with the target, party and guild marks, guild
// names, shop signs and titles, and the monsters' hit-point bars. Each text is rendered once into
// a text texture kept on its entity and drawn at the owner's projected depth.

#include "world/world_name_tags.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/render/render_device.h"
#include "app/render/screen_vertex.h"
#include "app/render/text_texture.h"
#include "app/settings/settings.h"
#include "platform/math/vector.h"
#include "scene/terrain/water_renderer.h"
#include "state/display_texts.h"
#include "state/game_data.h"
#include "state/motion_state.h"
#include "state/skill_stats.h"
#include "tables/datafile/monster_info.h"
#include "tables/text/system_message.h"
#include "world/game_render_client.h"
#include "world/world_frame.h"
#include "world/world_mgr.h"

using namespace plat::gfx;
using plat::math::Vec3;

namespace {

// World units the anchor moves toward the eye before projection. Moving along the line of sight
// leaves the screen position alone and brings the depth nearer, which helps the tag pass the depth
// test against its owner's own model.
constexpr float kPullTowardEye = 2.0f;

// Colours are packed as alpha, red, green, blue from the high byte down, so 0xFF0000FF is opaque
// blue.
constexpr Color kWhite = 0xFFFFFFFF;
constexpr Color kYellow = 0xFFFFFF00;
constexpr Color kBlue = 0xFF0000FF;
constexpr Color kGreen = 0xFF00FF00;
constexpr Color kRed = 0xFFFF0000;
constexpr Color kGuildGrey = 0xFFE4E4E4;
constexpr Color kGuildHighlight = 0xFFE0AFFA;
constexpr Color kGuildForeign = 0xFFB84133;
constexpr Color kMarkedTargetName = 0xFFB00000;

// Target kinds of the game state.
constexpr uint32_t kTargetMonster = 0;
constexpr uint32_t kTargetCharacter = 2;
constexpr uint32_t kTargetNpc = 3;

// Anchors above the entity's position.
constexpr float kCorpseRiseDeathEater = 0.6f;
constexpr float kCorpseRise = 0.4f;
constexpr float kLyingRise = 0.6f;
constexpr float kStandingRise = 1.3f;
constexpr float kSmallerRaceDrop = 0.2f;
// Character positions sit above the feet. A model's height counts from the feet, so this is taken
// off before the height is added.
constexpr float kFeetBelowCentre = 0.9f;
constexpr float kMountRise = 0.5f;
constexpr uint8_t kRaceDeathEater = 3;
// Pixels, not world units: screen y grows downward, so adding this lowers a passenger's tag, away
// from the carrier's.
constexpr int kPassengerDrop = 15;

// The replacement texts of nameReplace 4, 5 and 6.
constexpr uint8_t kFirstReplacement = 4;
constexpr uint8_t kLastReplacement = 6;
// Message ids follow on from this one: nameReplace 4 gives 5290, 5 gives 5291 and 6 gives 5292.
constexpr int32_t kFirstReplacementMessage = 5290;

// Title flags.
constexpr uint8_t kTitleColourFlags = 1 | 2;
constexpr uint8_t kTitleTextFlag = 4;

// The world's interface marks.
constexpr int kTargetMark = 0;
constexpr int kQuestMark = 5;
constexpr int kEventMark = 6;
// Attributes below this value index the mark images directly. A monster with a higher one gets no
// mark, not even for a quest or event.
constexpr uint8_t kMarkedAttributes = 7;

constexpr float kQuestTagDistance = 50.0f;
constexpr float kTargetTagDistance = 100.0f;
constexpr float kLeastOpacity = 0.01f;

const char* const kHpBarFolder = "data/interface";
const char* const kHpBarBackground = "Statusminibar/monster_hpbar_bg.tga";
const char* const kHpBar = "Statusminibar/monster_hpbar.tga";
constexpr int kHpBarHeight = 8;

IDevice* Device() {
    return CRenderDevice::Get().GetDevice();
}

// The reflective water is drawing its pass with the water on.
bool WaterPassWithWater() {
    const CWaterRenderer* water = GameRenderClient().WaterRenderer();
    return water != nullptr && water->IsCapturing() && g_Settings.VIDEO.WATER != 0;
}

// Debug names show the ids: without a login-server address or for a game master.
bool DebugNames() {
    // The choice is baked into NPC and monster tags when their texture is made, so a change shows
    // on tags built afterwards.
    return IsLoginServerAddressEmpty() || g_GameData.m_IsGameMaster != 0;
}

Vec3 PositionOf(const CCharacter& c) {
    return {c.position[0], c.position[1], c.position[2]};
}

// The device's projection, view and world, put back when the tag is drawn.
class SavedTransforms {
public:
    struct Values {
        plat::math::Matrix projection, view, world;
    };
    // Reads the three transforms back from the device, which the second constructor avoids. The
    // device is held by reference and must outlive this object.
    explicit SavedTransforms(IDevice& device)
        : device_(device),
          saved_{device.GetTransform(TransformType::Projection),
                 device.GetTransform(TransformType::View),
                 device.GetTransform(TransformType::World)} {}
    // With the values a caller knows the device holds (those the last one put back).
    SavedTransforms(IDevice& device, const Values& known) : device_(device), saved_(known) {}
    // Restoring in the destructor covers each way out of the scope, so whatever is drawn while the
    // object lives may change the transforms freely.
    ~SavedTransforms() {
        device_.SetTransform(TransformType::Projection, saved_.projection);
        device_.SetTransform(TransformType::View, saved_.view);
        device_.SetTransform(TransformType::World, saved_.world);
    }
    // A copy would restore the same transforms a second time, at a moment its owner does not
    // expect.
    SavedTransforms(const SavedTransforms&) = delete;
    SavedTransforms& operator=(const SavedTransforms&) = delete;
    const Values& Saved() const { return saved_; }

private:
    IDevice& device_;
    Values saved_;
};

using TagPoint = TagScreenPoint;

// Renders the text into the tag texture and keeps half its width; false when no texture could
// be made.
bool MakeTag(std::unique_ptr<TextTexture>& tag, int32_t& halfWidth, const char* text) {
    CRenderDevice& rd = CRenderDevice::Get();
    // Without a text context the old tag is dropped too. Callers test for a missing tag, so they
    // try again the next time they draw this entity.
    if (!rd.m_pTextTextureContext) {
        tag.reset();
        return false;
    }
    tag = CreateTextTexture(text, *rd.m_pTextTextureContext);
    // The half width centres the text on its anchor and is cut to whole pixels: a text 101 wide
    // gives 50. It must be refreshed together with the texture, since marks and bars are placed
    // from it later without measuring again.
    halfWidth = static_cast<int32_t>(static_cast<float>(GetTextWidth(text)) * 0.5f);
    return tag != nullptr;
}

// An entity whose texture could not be made simply shows no text. Pass fixedStatesSet as true only
// when the device's last work was another tag, because the text drawing then relies on the states
// that tag left.
void DrawTag(const std::unique_ptr<TextTexture>& tag, int x, int y, float depth, Color colour,
             bool fixedStatesSet = false) {
    if (tag) {
        DrawTextTexture(*tag, x, y, depth, colour, fixedStatesSet);
    }
}

// The target mark on both sides of a name.
void DrawTargetMarks(const CSpriteImage& mark, const TagPoint& at, int halfWidth) {
    // With the anchor at x 400 and a half width of 40 the name spans 360 to 440, and the marks
    // start at 343 and 441.
    mark.DrawBlended(at.depth, at.x - halfWidth - 15 - 2, at.y - 3);
    mark.DrawBlended(at.depth, at.x + halfWidth + 3 - 2, at.y - 3);
}

bool OwnTargetIs(const CCharacter* own, uint32_t kind, uint32_t id) {
    // The kind has to match as well as the id, so an NPC is not marked because a targeted
    // character carries the same number.
    return own != nullptr && g_GameData.m_TargetKind == kind && own->targetId == id;
}

bool IsDuelOpponent(const CCharacter& c) {
    return g_GameData.m_Duel.DuelFought() && g_GameData.m_Duel.duelOpponentId == c.objectId;
}

bool IsWarEnemy(const CCharacter& c) {
    return g_GameData.m_GuildWarState == kGuildWarFought &&
           c.guildId == g_GameData.m_GuildWarEnemy && c.warFighter != 0;
}

bool IsForeign(const CCharacter& c) {
    return c.country != g_GameData.m_CharCountry;
}

// The tag's height: lying or standing, the race, a shape or ride model, a seat on another
// character's ride, a mount.
float CharacterTagHeight(const CWorldMgr& world, const CCharacter& c) {
    // The steps below run from general to specific, and a model's height replaces this value
    // instead of adding to it. For a position y of 10, a standing character gets 11.3, or 11.1
    // after the race drop; on a model 2.5 high it gets 10 - 0.9 + 2.5 = 11.6.
    float y = c.position[1] + ((c.state == motion_state::kDead || c.state == motion_state::kSeated)
                                   ? kLyingRise
                                   : kStandingRise);
    if (c.race != kRaceDeathEater) {
        y -= kSmallerRaceDrop;
    }
    const bool mountedStyle = c.mountStyle == 0 || c.mountStyle == 2;
    // A shape model takes precedence over a ride model, since it is what the character appears as.
    const CMonster* model = c.shapeModel != nullptr ? c.shapeModel : c.rideModel;
    if (model != nullptr && mountedStyle) {
        y = c.position[1] - kFeetBelowCentre + model->height;
    }
    // A seat on another's ride overrides the character's own model height. The base is still the
    // passenger's own y; only the height comes from the carrier. If the carrier is not found or
    // has no ride model, the earlier value stands.
    if (c.passenger != 0) {
        const CCharacter* carrier = world.FindCharacter(c.passengerId);
        if (carrier != nullptr && carrier->rideModel != nullptr &&
            (carrier->mountStyle == 0 || carrier->mountStyle == 2)) {
            y = c.position[1] - kFeetBelowCentre + carrier->rideModel->height;
        }
    }
    // Added last, so it also counts on top of a height taken from a model.
    if (c.mountKind != 0 && mountedStyle) {
        y += kMountRise;
    }
    return y;
}

}  // namespace

// Scales the hit points to pixels, rounding down: 50 of 200 gives a quarter of the full width. A
// monster with very few points left can therefore get 0, and the caller then draws no bar.
int32_t MonsterHpBarWidth(int32_t hp, int32_t maxHp) {
    if (maxHp <= 0) {
        return 0;
    }
    // Clamping keeps the result between 0 and the full width even when hp is negative or above
    // maxHp. The 64-bit type keeps the multiplication below from overflowing on large hit points.
    const int64_t held = std::clamp<int64_t>(hp, 0, maxHp);
    return static_cast<int32_t>(int64_t{kHpBarFullWidth} * held / maxHp);
}

bool IsInGameNameList(const std::string& /*name*/) {
    return false;
}

// Turns a world anchor into whole pixels plus a depth. On false the output is left untouched, so
// callers must skip the tag and not read it.
bool ProjectTagAnchor(const CWorldMgr& world, const Vec3& anchor, TagScreenPoint& at) {
    CRenderDevice& rd = CRenderDevice::Get();
    IDevice* device = rd.GetDevice();
    if (device == nullptr) {
        return false;
    }
    // The depth comes from the pulled point. An anchor closer to the eye than the pull distance
    // ends up behind it and is dropped by the depth test below.
    const Vec3 screen = rd.ProjectToScreen(world.PullTowardCamera(anchor, kPullTowardEye));
    const plat::math::Viewport viewport = device->GetViewport();
    // A point behind the eye projects past the far depth, one between the eye and the near plane
    // before the near depth; both land mirrored or far off the screen.
    if (!(screen.z >= viewport.minZ && screen.z <= viewport.maxZ)) {
        return false;
    }
    // Far enough off the screen that whole pixels cannot hold it: not on the screen either.
    constexpr float kFarOff = 1.0e6f;
    // Converting a float that does not fit into an int is undefined, so this test must come before
    // the casts. Both tests are written as a negated "in range", which also rejects NaN, as each
    // comparison with NaN is false.
    if (!(std::fabs(screen.x) < kFarOff && std::fabs(screen.y) < kFarOff)) {
        return false;
    }
    at = {static_cast<int>(screen.x), static_cast<int>(screen.y), screen.z};
    return true;
}

Vec3 CWorldMgr::PullTowardCamera(const Vec3& point, float distance) const {
    const Vec3 toEye = CRenderDevice::Get().m_vEyePt - point;
    // An anchor exactly at the eye has no direction to normalise, so it is returned unmoved.
    if (plat::math::Length(toEye) <= 0.0f) {
        return point;
    }
    return point + plat::math::Normalize(toEye) * distance;
}

void CWorldMgr::RenderNameTags() {
    IDevice* device = Device();
    if (device == nullptr) {
        return;
    }
    // These stage and blend states are set once for the four passes below. The texture is
    // multiplied with the draw colour and its alpha blends it over the scene, which is how one
    // text texture can be drawn in different colours without being rebuilt.
    device->SetTextureStageState(0, StageState::ColorOp, TextureOp::Modulate);
    device->SetTextureStageState(0, StageState::ColorArg1, tex_arg::Texture);
    device->SetTextureStageState(0, StageState::ColorArg2, tex_arg::Current);
    device->SetTextureStageState(0, StageState::AlphaOp, TextureOp::Modulate);
    device->SetTextureStageState(0, StageState::AlphaArg1, tex_arg::Diffuse);
    device->SetTextureStageState(0, StageState::AlphaArg2, tex_arg::Texture);
    device->SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    device->SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
    CRenderDevice::Get().SetRenderStates2D();
    RenderNpcNames();
    RenderCorpseNames();
    RenderCharacterNames();
    RenderMonsterNames();
}

void CWorldMgr::RenderNpcNames() {
    IDevice* device = Device();
    if (device == nullptr || WaterPassWithWater()) {
        return;
    }
    for (auto& [id, entry] : npcs.Items()) {
        CNpc& npc = *entry;
        // The exact comparison with 1 drops the name for the whole time an NPC is fading, not just
        // when it is nearly gone.
        if (npc.inView == 0 || npc.viewAlpha != 1.0f) {
            continue;
        }
        // An NPC that has a model waits for it to load, so no name floats over an empty spot. One
        // without a model is named at once.
        if (npc.hasModel != 0 && !npc.ModelLoaded()) {
            continue;
        }
        TagPoint at;
        if (!ProjectTagAnchor(*this, npc.position + Vec3{0.0f, npc.titleHeight, 0.0f}, at)) {
            continue;
        }
        if (!npc.nameTag) {
            char text[160];
            if (DebugNames()) {
                // The buffer size bounds the text: a longer name is cut to 159 characters and
                // still terminated.
                std::snprintf(text, sizeof text, "%s - ID: %d %d", npc.name, int{npc.type},
                              int{npc.typeId});
            } else {
                std::snprintf(text, sizeof text, "%s", npc.name);
            }
            MakeTag(npc.nameTag, npc.nameTagHalfWidth, text);
        }
        // Lives to the end of this iteration, so the name, the title and the target marks all fall
        // under one restore.
        SavedTransforms saved(*device);
        device->SetFVF(kScreenVertexFvf);
        DrawTag(npc.nameTag, at.x - npc.nameTagHalfWidth, at.y, at.depth, kYellow);
        npc.RenderTitle();
        if (OwnTargetIs(myCharacter, kTargetNpc, npc.objectId)) {
            // Set again so that the marks do not depend on the vertex format RenderTitle leaves
            // behind.
            device->SetFVF(kScreenVertexFvf);
            DrawTargetMarks(monsterMarks[kTargetMark], at, npc.nameTagHalfWidth);
        }
    }
}

void CWorldMgr::RenderCorpseNames() {
    IDevice* device = Device();
    if (device == nullptr || WaterPassWithWater() || g_Settings.USER.USER_NAME == 0) {
        return;
    }
    for (auto& [id, entry] : corpses.Items()) {
        CCharacter& corpse = *entry;
        if (corpse.visible == 0) {
            continue;
        }
        const float rise = corpse.race == kRaceDeathEater ? kCorpseRiseDeathEater : kCorpseRise;
        TagPoint at;
        if (!ProjectTagAnchor(*this, PositionOf(corpse) + Vec3{0.0f, rise, 0.0f}, at)) {
            continue;
        }
        // Later tests win: invisible gives blue, otherwise an undisguised foreigner is red, and a
        // duel opponent or war enemy is red in any case, even when invisible or disguised.
        Color colour = kWhite;
        if (corpse.invisible != 0) {
            colour = kBlue;
        } else if (IsForeign(corpse) && corpse.disguise == 0) {
            colour = kRed;
        }
        if (IsDuelOpponent(corpse) || IsWarEnemy(corpse)) {
            colour = kRed;
        }
        // The text is kept beside the texture, so a corpse whose name changes gets a new tag while
        // an unchanged one costs just a string comparison.
        if (!corpse.nameTag || corpse.nameTagText != corpse.name) {
            corpse.nameTagText = corpse.name;
            MakeTag(corpse.nameTag, corpse.nameTagHalfWidth, corpse.name.c_str());
        }
        SavedTransforms saved(*device);
        device->SetFVF(kScreenVertexFvf);
        DrawTag(corpse.nameTag, at.x - corpse.nameTagHalfWidth, at.y, at.depth, colour);
    }
}

void CWorldMgr::RenderCharacterNames() {
    IDevice* device = Device();
    if (device == nullptr || WaterPassWithWater()) {
        return;
    }
    // A run of plain tags: while the device's last work was this loop's own name tag (no
    // balloon, no new tag texture, no mark, plate, sign or title since), the next tag needs
    // neither the fixed tag states nor a read of the transforms the last one put back.
    bool tagRun = false;
    SavedTransforms::Values runTransforms;
    for (auto& [id, entry] : characters.Items()) {
        CCharacter& c = *entry;
        // As with NPCs, a character that is fading in or out has no name until it is fully opaque.
        if (c.visible == 0 || c.alpha != 1.0f) {
            continue;
        }
        // Value 1 hides the name from the other country alone. Combined with invisible, any
        // stealth value hides it from everybody, and the next test hides it from duel and war
        // opponents of the same country too.
        if ((c.stealth == 1 && IsForeign(c)) || (c.stealth != 0 && c.invisible != 0)) {
            continue;
        }
        if (c.stealth != 0 && (IsDuelOpponent(c) || IsWarEnemy(c))) {
            continue;
        }
        if (c.chat) {
            tagRun = false;  // its balloon may draw
        }
        // Runs before the projection and the name settings are tested, so a balloon is still
        // updated for a character whose name is switched off or off the screen.
        c.UpdateBalloon();
        TagPoint at;
        if (!ProjectTagAnchor(*this, {c.position[0], CharacterTagHeight(*this, c), c.position[2]},
                              at)) {
            continue;
        }
        if (c.passenger != 0) {
            at.y += kPassengerDrop;
        }
        // Compared by address, so with no own character everybody falls under the setting for
        // other players.
        const bool own = &c == myCharacter;
        const bool named = own ? g_Settings.USER.MY_NAME != 0 && c.ownNameShown != 0
                               : g_Settings.USER.USER_NAME != 0;
        if (!named) {
            continue;
        }

        // The text and its colour.
        const bool replaced =
            c.nameReplace >= kFirstReplacement && c.nameReplace <= kLastReplacement;
        std::string text;
        // The tests below overwrite one another, so their order is the priority. From weakest to
        // strongest: party green, invisible blue, red for an undisguised foreigner, red for a duel
        // or war enemy, then the title colour. A party member being fought in a duel is red,
        // unless a title colour applies.
        Color colour = kWhite;
        if (replaced) {
            // A replacement hides who the character is: the message text is always yellow, and the
            // party mark, target mark and guild name are left out further down.
            text = GetMsg(kFirstReplacementMessage + c.nameReplace - kFirstReplacement);
            colour = kYellow;
        } else {
            text = c.name;
            if (c.invisible != 0) {
                colour = kBlue;
            } else if (g_GameData.IsPartyMember(c.objectId)) {
                colour = kGreen;
            }
            if (IsForeign(c) && c.disguise == 0) {
                colour = kRed;
            }
            if (IsDuelOpponent(c) || IsWarEnemy(c)) {
                colour = kRed;
            }
            if (c.titleOn != 0 && (c.titleFlags & kTitleColourFlags) != 0) {
                colour = c.titleColour;
            }
        }
        // Compares the displayed text and not the name, so a replacement starting or ending also
        // rebuilds the tag.
        if (!c.nameTag || c.nameTagText != text) {
            tagRun = false;  // the text is drawn into a new texture
            c.nameTagText = text;
            MakeTag(c.nameTag, c.nameTagHalfWidth, text.c_str());
            c.nameListed = IsInGameNameList(text) ? 1 : 0;
        }

        // The class cannot be copied. Both branches are temporaries, so the chosen one is built
        // directly in place, which needs C++17. During a run the device is not read, since it
        // holds what the previous iteration's destructor put back.
        SavedTransforms saved =
            tagRun ? SavedTransforms(*device, runTransforms) : SavedTransforms(*device);
        if (!tagRun) {
            device->SetFVF(kScreenVertexFvf);
        }
        DrawTag(c.nameTag, at.x - c.nameTagHalfWidth, at.y, at.depth, colour, tagRun);
        // Taken while the object is alive. These are the values its destructor will set at the end
        // of the iteration, and so what the next tag will find on the device.
        runTransforms = saved.Saved();
        // A null tag draws nothing and sets no states, so a run can start only from a tag that was
        // really drawn. Any drawing added below must clear tagRun, or the next name is drawn with
        // the wrong states.
        tagRun = tagRun || c.nameTag != nullptr;

        // The party and target marks.
        if (!replaced) {
            if (g_GameData.IsPartyMember(c.objectId)) {
                tagRun = false;
                // Moves the party mark further left for a guild emblem: with the anchor at 400 and
                // a half width of 40 it starts at 349, or at 343 with an emblem.
                const int shift = c.guildEmblem != 0 ? -6 : 0;
                const CSpriteImage& mark =
                    c.objectId == g_GameData.m_PartyLeaderId ? partyLeaderMark : partyMemberMark;
                mark.DrawBlended(at.depth, at.x - c.nameTagHalfWidth + shift - 5 - 6, at.y - 3);
            }
            if (OwnTargetIs(myCharacter, kTargetCharacter, c.objectId)) {
                tagRun = false;
                DrawTargetMarks(monsterMarks[kTargetMark], at, c.nameTagHalfWidth);
            }
        }

        // The guild name, on its plate for a top guild.
        if (!c.guildName.empty() && c.nameReplace < kFirstReplacement) {
            tagRun = false;
            // The condition above lets through nameReplace values below 4 only, so values above
            // the replacement range hide the guild name as well.
            if (!c.guildTag || c.guildTagText != c.guildName) {
                c.guildTagText = c.guildName;
                MakeTag(c.guildTag, c.guildTagHalfWidth, c.guildName.c_str());
            }
            // These bounds also guard the table lookup: guildRank must be 0 to 2 and topGuildRank
            // 0 to 3 before they are used as indices.
            if (c.guildRank < 3 && c.topGuildRank < 4) {
                const CSpriteImage& plate = guildNameEffects[c.guildRank][c.topGuildRank];
                // The alpha test is switched on for the plate alone and off again before the text,
                // so the text and later tags are drawn without it.
                device->SetRenderState(RenderState::AlphaTestEnable, true);
                plate.DrawRegionBlended(static_cast<float>(at.x - 100),
                                        static_cast<float>(at.y - 50), plate.m_fWidth,
                                        plate.m_fHeight, 0.0f, 1.0f, 0.0f, 1.0f, at.depth);
                device->SetRenderState(RenderState::AlphaTestEnable, false);
                // The guild name comes after its plate and at the same depth, so it lies on top.
                // It sits 5 pixels higher than a guild name without a plate.
                DrawTag(c.guildTag, at.x - c.guildTagHalfWidth, at.y - 20, at.depth,
                        c.topGuildRank == 1 ? kGuildHighlight : kGuildGrey);
            } else {
                Color guildColour = kGuildGrey;
                if (c.nameListed != 0) {
                    guildColour = kGuildHighlight;
                }
                // Tested last, so the foreign colour beats the highlight.
                if (IsForeign(c)) {
                    guildColour = kGuildForeign;
                }
                DrawTag(c.guildTag, at.x - c.guildTagHalfWidth, at.y - 15, at.depth, guildColour);
            }
        }

        // The shop sign; its box goes when the shop closes.
        if (c.shopOpen != 0) {
            tagRun = false;
            DrawShopSign(c, at.x, at.y - 40, at.depth);
        } else {
            // Dropping the sign here is what makes a reopened shop show its new title, because
            // DrawShopSign builds the texture only when there is none.
            c.signTag.reset();
            c.signTagHalfWidth = 0;
        }

        // The title above the name.
        if (c.titleOn == 1 && (c.titleFlags & kTitleTextFlag) != 0 && c.titleText[0] != '\0') {
            tagRun = false;
            if (!c.titleTexture) {
                MakeTag(c.titleTexture, c.titleHalfWidth, c.titleText);
            }
            // The plate, marks or sign may have been drawn since the name, so the vertex format is
            // set afresh.
            device->SetFVF(kScreenVertexFvf);
            DrawTag(c.titleTexture, at.x - c.titleHalfWidth, at.y - 30, at.depth, kWhite);
        }
    }
}

// Builds the sign on first use and keeps it on the character until RenderCharacterNames sees the
// shop closed. A failed build leaves the half width at 0 and is tried again on the next call.
void CWorldMgr::DrawShopSign(CCharacter& c, int x, int y, float depth) {
    if (!c.signTag) {
        c.signTag = MakeSignTexture(c.country, c.shopTitle);
        c.signTagHalfWidth = c.signTag ? c.signTag->width / 2 : 0;
    }
    DrawSign(c.signTag.get(), x, y, depth);
}

void CWorldMgr::RenderMonsterNames() {
    if (Device() == nullptr || myCharacter == nullptr) {
        return;
    }
    const CCharacter& own = *myCharacter;
    // Both lists are usually worth testing first: when they are empty the walk over the monsters
    // is skipped, and just the target can get a tag.
    if (!g_GameData.m_TrackedQuestMonsters.empty() || !g_GameData.m_MapMarkIds.empty()) {
        for (auto& [id, entry] : monsters.Items()) {
            CMonster& m = *entry;
            const bool tracked =
                (m.monsterId >= 0 &&
                 IsTrackedQuestMonster(g_GameData, static_cast<uint32_t>(m.monsterId))) ||
                IsMapMarkedId(g_GameData, m.objectId);
            // The current target is left out here because it is drawn below with its own distance
            // limit and colour; otherwise its tag would be drawn twice.
            if (!tracked || m.inView == 0 || m.alpha < kLeastOpacity ||
                m.objectId == own.targetId || m.action == kMonsterActionDead ||
                DistanceToOwn(m.position) > kQuestTagDistance) {
                continue;
            }
            DrawMonsterTag(m, false);
        }
    }
    // The target id is meaningful as a monster id only while the target kind says monster, so the
    // kind is tested before the lookup.
    if (g_GameData.m_TargetKind != kTargetMonster || own.targetId == kNoTarget) {
        return;
    }
    // The id may outlive the monster, so the lookup can return null even with a target set.
    CMonster* target = FindMonster(own.targetId);
    if (target == nullptr || target->action == kMonsterActionDead ||
        DistanceToOwn(target->position) > kTargetTagDistance || target->inView == 0 ||
        target->IsFadedOut() || g_Settings.USER.MONSTER_NAME == 0 || WaterPassWithWater()) {
        return;
    }
    DrawMonsterTag(*target, true);
}

// Shared by tracked monsters and the target; the flag changes nothing but the name's colour.
// Callers have already tested view, distance and death, which are not tested again here.
void CWorldMgr::DrawMonsterTag(CMonster& m, bool target) {
    IDevice* device = Device();
    if (device == nullptr) {
        return;
    }
    // May be null. The level then counts as 0 for the colour and no mark is drawn, but the bar and
    // name still appear.
    const MONSTER_INFO* info = m.GetInfo();
    TagPoint at;
    if (!ProjectTagAnchor(*this, m.position + Vec3{0.0f, m.height, 0.0f}, at)) {
        return;
    }
    if (!m.nameTag) {
        char text[160];
        if (DebugNames()) {
            std::snprintf(text, sizeof text, "%s - ID: %d", MonsterName(m), m.monsterId);
        } else {
            std::snprintf(text, sizeof text, "%s", MonsterName(m));
        }
        MakeTag(m.nameTag, m.nameTagHalfWidth, text);
    }
    const Color levelColour = g_GameData.GetLevelColor(info != nullptr ? info->level : 0);
    // The name's left edge is the common reference: marks start 30 pixels to its left and the bar
    // begins directly at it, below the text.
    const int left = at.x - m.nameTagHalfWidth;

    SavedTransforms saved(*device);
    device->SetFVF(kScreenVertexFvf);
    bool marked = false;
    if (info != nullptr && info->attrib < kMarkedAttributes) {
        // The sign is tested before the cast, because -1 would turn into 4294967295 and be looked
        // up as a real id.
        const bool quest = m.monsterId >= 0 &&
                           IsTrackedQuestMonster(g_GameData, static_cast<uint32_t>(m.monsterId));
        const bool event = IsMapMarkedId(g_GameData, m.objectId);
        // Quest and event marks each stand in for the attribute image at the same spot. With both
        // set, the event mark is drawn second and lies over the quest mark.
        const CSpriteImage& attribute = monsterMarks[info->attrib];
        (quest ? monsterMarks[kQuestMark] : attribute).DrawBlended(at.depth, left - 30, at.y - 3);
        (event ? monsterMarks[kEventMark] : attribute).DrawBlended(at.depth, left - 30, at.y - 3);
        marked = quest || event;
    }

    // The hit-point bar: its two images are loaded for this tag only.
    CSpriteImage background, bar;
    background.Load(kHpBarFolder, kHpBarBackground, kHpBarImageWidth, kHpBarHeight);
    bar.Load(kHpBarFolder, kHpBar, kHpBarImageWidth, kHpBarHeight);
    background.DrawBlended(at.depth, left, at.y + 15);
    const int32_t width = MonsterHpBarWidth(m.hp, m.maxHp);
    if (width > 0) {
        // The bar sits one pixel inside its background. The right texture edge shrinks with the
        // width, so losing hit points crops the image from the right and does not squeeze it.
        bar.DrawRegionBlended(static_cast<float>(left + 1), static_cast<float>(at.y + 16),
                              static_cast<float>(width), kHpBarHeight, 0.0f,
                              static_cast<float>(width) / kHpBarImageWidth, 0.0f, 1.0f, at.depth);
    }
    background.Release();
    bar.Release();

    // The dark red needs both the target flag and a quest or event mark. A tracked monster that is
    // not the target keeps its level colour.
    DrawTag(m.nameTag, left, at.y, at.depth, target && marked ? kMarkedTargetName : levelColour);
}
