/*
 * Loads the models, tables, effects and sounds the world needs and releases them again, each as a
 * table of named steps handed to RunPreloadSteps. The steps fill shared global lists such as
 * EffectList, the model lists and g_GameData, so their effect outlives the call and the release
 * table has to empty the same lists. Order inside both tables is part of the design: lists are
 * cleared before they are filled, and the world's entities go before the models they point at. The
 * effect and sound tables are constant data, used by the steps and also handed out as read-only
 * views.
 */
#include "shell/world_preload.h"

#include <array>
#include <string>

#include "app/render/asset_texture.h"
#include "app/render/cursor.h"
#include "app/render/render_device.h"
#include "app/settings/settings.h"
#include "shell/preload_steps.h"
#include "app/sound/sound_manager.h"
#include "effect/effect_list.h"
#include "effect/shadow.h"
#include "effect/sky.h"
#include "model/action_list.h"
#include "model/char_list.h"
#include "model/face_render.h"
#include "model/monster_data.h"
#include "model/object_list.h"
#include "net/requests/chat_social_requests.h"
#include "scene/entity/entity_quadtree.h"
#include "state/game_data.h"
#include "tables/sdata/kill_status.h"
#include "ui/framework/window/game_windows.h"
#include "world/entity/item.h"
#include "world/entity/monster.h"
#include "world/world_arrows.h"
#include "world/world_mgr.h"

namespace {

// The two kinds are written into a list's m_byKind before that list's Load is called, for the NPC
// list and the four vehicle lists alike.
constexpr uint8_t kNpcListKind = 1;
constexpr uint8_t kVehicleListKind = 3;
// Neither effect table uses this row, so its file has a step of its own and loads even when the
// skill effects are skipped.
constexpr int kCharacterEffectRow = 280;
// Lights are counted from 0, so index 1 is the second one.
constexpr uint32_t kSecondLight = 1;
// One group for each value a uint8_t can hold, 0 to 255, which is the type ItemModelList takes.
constexpr int kItemModelGroups = 256;

// Loaded whatever the memory tier and the effect setting are. The rows do not overlap those of
// kSkillEffects, so the two tables could load in either order.
constexpr WorldEffectFile kBaseEffects[] = {
    {2, "Attack.EFT"}, {3, "LevelUp.EFT"},   {4, "Start.EFT"},        {5, "Portal.EFT"},
    {6, "Point.EFT"},  {11, "re_quest.EFT"}, {296, "Quest_Main.EFT"}, {297, "BossMakr.EFT"},
};

// The number is the row of EffectList the file is loaded into, not its position here, so entries
// need not be sorted and unused rows may lie between them. A new entry needs a row that exists in
// EffectList, since LoadEffects does not check the range, and one that no other entry uses, or the
// later file takes the row. The one row listed twice is 185, and for it the order of the entries
// matters.
constexpr WorldEffectFile kSkillEffects[] = {
    {12, "up.EFT"},
    {15, "bless.EFT"},
    {8, "monster.EFT"},
    {9, "Cwater.EFT"},
    {10, "Crun.EFT"},
    {20, "IN_ma_generic.EFT"},
    {21, "IN_ma_fire.EFT"},
    {22, "IN_ma_earth.EFT"},
    {23, "IN_ma_wind.EFT"},
    {24, "IN_ma_water.EFT"},
    {25, "IN_ma_light.EFT"},
    {26, "IN_ma_white.EFT"},
    {28, "IN_ma_redflare.EFT"},
    {29, "IN_ma_dark.EFT"},
    {30, "IN_mb_generic.EFT"},
    {31, "IN_mb_fire.EFT"},
    {32, "IN_mb_earth.EFT"},
    {33, "IN_mb_wind.EFT"},
    {34, "IN_mb_water.EFT"},
    {35, "IN_mb_white.EFT"},
    {36, "IN_mb_redflare.EFT"},
    {37, "IN_mc_yellow.EFT"},
    {38, "IN_mc_black.EFT"},
    {39, "IN_mc_suicide.EFT"},
    {41, "IN_mc_taunt.EFT"},
    {42, "IN_mc_wind.EFT"},
    {43, "IN_mc_water.EFT"},
    {174, "IN_mc_generic.EFT"},
    {175, "IN_mc_cowardice.EFT"},
    {177, "IN_mc_white.EFT"},
    {44, "IN_md_yellow.EFT"},
    {45, "IN_md_black.EFT"},
    {198, "IN_md_generic.EFT"},
    {199, "IN_me_generic.EFT"},
    {200, "IN_mf_generic.EFT"},
    {201, "IN_ma_commercial.EFT"},
    {202, "IN_mb_commercial.EFT"},
    {46, "IN_sa_round.EFT"},
    {47, "IN_sa_power.EFT"},
    {49, "IN_sa_red.EFT"},
    {50, "IN_sa_black.EFT"},
    {48, "IN_sa_dragon.EFT"},
    {27, "IN_sa_spirits.EFT"},
    {51, "IN_sb_deathly.EFT"},
    {40, "IN_sc_cowardice.EFT"},
    {52, "IN_sc_rising.EFT"},
    {53, "IN_sd_wind.EFT"},
    {54, "IN_sd_Mwind.EFT"},
    {55, "IN_se_protection.EFT"},
    {186, "IN_sa_sclash.EFT"},
    {187, "IN_sa_gattack.EFT"},
    {188, "IN_sa_trap.EFT"},
    {189, "IN_sa_vclash.EFT"},
    {190, "IN_sa_phantom.EFT"},
    {191, "IN_sa_saiarick.EFT"},
    {192, "IN_sa_stinger.EFT"},
    {193, "IN_sa_ddamage.EFT"},
    {194, "IN_sa_stopblo.EFT"},
    {195, "IN_sa_hdrein.EFT"},
    {196, "IN_sa_wdance.EFT"},
    {197, "IN_sa_slasher.EFT"},
    // Kept in row 185 only until "DA_target_recover.EFT" takes the row further on.
    {185, "CA_3way.EFT"},
    {56, "CA_magic.EFT"},
    {57, "CA_fire.EFT"},
    {58, "CA_ice.EFT"},
    {59, "CA_piercing.EFT"},
    {60, "CA_triple.EFT"},
    {61, "CA_elemental.EFT"},
    {62, "CA_bomb.EFT"},
    {63, "CA_sharp.EFT"},
    {64, "CA_death.EFT"},
    {65, "CA_sacrifice.EFT"},
    {66, "CA_killer.EFT"},
    {67, "CA_jairshot.EFT"},
    {68, "CA_shower.EFT"},
    {69, "CA_frameQ.EFT"},
    {70, "CA_earthQ.EFT"},
    {71, "CA_stormQ.EFT"},
    {72, "CA_sirgiQ.EFT"},
    {73, "CA_souanlip.EFT"},
    {135, "CA_hellfire.EFT"},
    {173, "CA_disease.EFT"},
    {74, "RC_mana.EFT"},
    {75, "RC_stamina.EFT"},
    {76, "RC_health.EFT"},
    {77, "DA_self_fire.EFT"},
    {78, "DA_self_crag.EFT"},
    {81, "DA_self_confusion.EFT"},
    {83, "DA_self_power.EFT"},
    {183, "DA_self_kamainb.EFT"},
    {84, "DA_area_fire.EFT"},
    {85, "DA_area_rock.EFT"},
    {86, "DA_area_gale.EFT"},
    {87, "DA_area_hailstorm.EFT"},
    {88, "DA_area_meteor.EFT"},
    {89, "DA_area_earthquake.EFT"},
    {90, "DA_area_lightning.EFT"},
    {91, "DA_area_blizzard.EFT"},
    {92, "DA_area_elemental.EFT"},
    {94, "DA_area_earthpole.EFT"},
    {95, "DA_area_turbulent.EFT"},
    {96, "DA_area_frozen.EFT"},
    {99, "DA_area_disease.EFT"},
    {100, "DA_area_Mwind.EFT"},
    {101, "DA_area_bloodshower.EFT"},
    {102, "DA_area_shower.EFT"},
    {103, "DA_target_Adamage.EFT"},
    {104, "DA_target_generic.EFT"},
    {105, "DA_target_bash.EFT"},
    {106, "DA_target_concentration.EFT"},
    {107, "DA_target_slow.EFT"},
    {108, "DA_target_root.EFT"},
    {109, "DA_target_sonic.EFT"},
    {110, "DA_target_slumber.EFT"},
    {111, "DA_target_agi.EFT"},
    {112, "DA_target_long.EFT"},
    {113, "DA_target_protect.EFT"},
    {114, "DA_target_burserkfighter.EFT"},
    {115, "DA_target_hard.EFT"},
    {116, "DA_target_mana.EFT"},
    {117, "DA_target_stun.EFT"},
    {118, "DA_target_stop.EFT"},
    {119, "DA_target_stamina.EFT"},
    {120, "DA_target_iveision.EFT"},
    {121, "DA_target_healthasis.EFT"},
    {122, "DA_target_cqguard.EFT"},
    {123, "DA_target_darkness.EFT"},
    {124, "DA_target_transformation.EFT"},
    {125, "DA_target_silence.EFT"},
    {126, "DA_target_distraction.EFT"},
    {127, "DA_target_hellfire.EFT"},
    {129, "DA_target_mirror.EFT"},
    {130, "DA_target_ebomb.EFT"},
    {131, "DA_target_heath.EFT"},
    {132, "DA_target_mattack.EFT"},
    {133, "DA_target_dying.EFT"},
    {134, "DA_target_power.EFT"},
    {136, "DA_target_degeneration.EFT"},
    {137, "DA_target_panic.EFT"},
    {138, "DA_target_corse.EFT"},
    {139, "DA_target_misfortune.EFT"},
    {140, "DA_target_healing.EFT"},
    {141, "DA_target_dispel.EFT"},
    {142, "DA_target_sacrifice.EFT"},
    {143, "DA_target_shotpointer.EFT"},
    {144, "DA_target_attribute.EFT"},
    {145, "DA_target_blunt.EFT"},
    {146, "DA_target_tactical.EFT"},
    {147, "DA_target_leadership.EFT"},
    {148, "DA_target_manashot.EFT"},
    {149, "DA_target_aurora.EFT"},
    {150, "DA_target_support.EFT"},
    {151, "DA_target_incantation.EFT"},
    {152, "DA_target_marksman.EFT"},
    {153, "DA_target_prayer.EFT"},
    {154, "DA_target_healpole.EFT"},
    {155, "DA_target_soul.EFT"},
    {156, "DA_target_resurrection.EFT"},
    {157, "DA_target_sattack.EFT"},
    {158, "DA_target_bodyprotect.EFT"},
    {159, "DA_target_dizacent.EFT"},
    {160, "DA_target_dilcritical.EFT"},
    {161, "DA_target_econtrol.EFT"},
    {162, "DA_target_meveision.EFT"},
    {163, "DA_target_nemesys.EFT"},
    {164, "DA_target_sirsteindom.EFT"},
    {165, "DA_target_aruzblo.EFT"},
    {166, "DA_target_sbomb.EFT"},
    {167, "DA_target_Mwind.EFT"},
    {168, "DA_target_dreinge.EFT"},
    {169, "DA_target_atthersing.EFT"},
    {170, "DA_target_tattack.EFT"},
    {171, "DA_target_bomb.EFT"},
    {172, "DA_target_manadrain.EFT"},
    {80, "DA_target_untouchable.EFT"},
    {82, "DA_target_dragon.EFT"},
    {93, "DA_target_valribomb.EFT"},
    {176, "DA_target_heavyswat.EFT"},
    {178, "DA_target_healingprayer.EFT"},
    {179, "DA_target_pguard.EFT"},
    {180, "DA_target_nuke.EFT"},
    {181, "DA_target_dayfly.EFT"},
    {182, "DA_target_pantera.EFT"},
    {184, "DA_target_ebreath.EFT"},
    {185, "DA_target_recover.EFT"},
    {97, "DA_target_suicidal.EFT"},
    {98, "DA_target_trapbomb.EFT"},
    {79, "DA_target_slumpshot.EFT"},
    {203, "DA_target_spremedy.EFT"},
    {204, "DA_target_hpremedy.EFT"},
    {205, "DA_target_mpremedy.EFT"},
    {206, "DA_target_nostrum.EFT"},
    {207, "DA_target_remedy.EFT"},
    {208, "DA_target_commercialA.EFT"},
    {209, "DA_target_commercialB.EFT"},
    {291, "DA_tyro_M_100_CarpetBombilg.EFT"},
    {292, "M_DA_tyro_104_skill005.EFT"},
    {293, "M_DA_tyro_missile.EFT"},
    {294, "Sepulcher_dam.EFT"},
    {295, "item_Effect.EFT"},
    {298, "CA_tyro_ElementaryParticleShield.EFT"},
    {230, "AbsortionAura.EFT"},
    {231, "ArrowBomberShot.EFT"},
    {232, "CompleteRestore.EFT"},
    {233, "DanceOfDeath.EFT"},
    {234, "DeadlyPoisonShot.EFT"},
    {235, "Detonation.EFT"},
    {236, "Elate.EFT"},
    {237, "EnergyBlackhole.EFT"},
    {238, "ExplosiveSting.EFT"},
    {239, "FrostBarrier.EFT"},
    {240, "MentalImpact.EFT"},
    {241, "MentalStormConfusing.EFT"},
    {242, "MentalStormDistortion.EFT"},
    {243, "MentalStormLure.EFT"},
    {244, "MissileRage.EFT"},
    {245, "SoulMenace.EFT"},
    {246, "StunningDisruptionl.EFT"},
    {250, "Power_of_FireM.EFT"},
    {251, "Int_of_Burtal.EFT"},
    {252, "Dex_of_brutal.EFT"},
    {253, "Luc_of_rediant.EFT"},
    {254, "mind_of_Med.EFT"},
    {255, "MP_recover.EFT"},
    {256, "Rec_protection.EFT"},
    {257, "resist.EFT"},
    {258, "freezing_Arrow.EFT"},
    {259, "freezing_Arrow_arrow.EFT"},
    {260, "freezing_Arrow_stop.EFT"},
    {261, "freezing_Arrow_taget.EFT"},
    {262, "RevengeMark_Notice_01.EFT"},
    {263, "RevengeMark_Notice_02.EFT"},
    {264, "RevengeMark_Notice_03.EFT"},
    {265, "RevengeMark_Loop_01.EFT"},
    {266, "RevengeMark_Loop_02.EFT"},
    {267, "RevengeMark_Loop_03.EFT"},
    {268, "RevengeMark_Loop_04.EFT"},
    {269, "RevengeMark_Loop_05.EFT"},
    {270, "RevengeMark_Loop_06.EFT"},
    {271, "RevengeMark_Loop_07.EFT"},
    {272, "RevengeMark_Loop_08.EFT"},
};

// Packs the group into the upper 16 bits and the index into the lower 16: SoundId(2, 20) is 2 *
// 65536 + 20 = 131092. The index must stay below 65536, or it runs into the next group: SoundId(2,
// 65536) would equal SoundId(3, 0).
constexpr uint32_t SoundId(uint32_t group, uint32_t index) {
    return group * 65536 + index;
}

// Groups 2 to 9 have one sound at index 20 and one at index 0. Group 0 takes the indexes 33 to 48,
// clear of the ids 30 and 32 that InitGame gives to the interface sounds, and groups 13 to 15 use
// index 16. The ids are all different, and a new entry must keep it so.
constexpr CombatSound kCombatSounds[] = {
    {"ch_hum_dam.wav", SoundId(2, 20)},    {"ch_huw_dam.wav", SoundId(3, 20)},
    {"ch_elm_dam.wav", SoundId(4, 20)},    {"ch_elw_dam.wav", SoundId(5, 20)},
    {"ch_dem_dam.wav", SoundId(6, 20)},    {"ch_dew_dam.wav", SoundId(7, 20)},
    {"ch_vim_dam.wav", SoundId(8, 20)},    {"ch_viw_dam.wav", SoundId(9, 20)},
    {"ch_ohatm001.wav", SoundId(2, 0)},    {"ch_ohatw001.wav", SoundId(3, 0)},
    {"ch_ohatm002.wav", SoundId(4, 0)},    {"ch_ohatw002.wav", SoundId(5, 0)},
    {"ch_ohatm004.wav", SoundId(6, 0)},    {"ch_ohatw004.wav", SoundId(7, 0)},
    {"ch_ohatm003.wav", SoundId(8, 0)},    {"ch_ohatw003.wav", SoundId(9, 0)},
    {"ch_maready01.wav", SoundId(0, 33)},  {"ef_in_firing01.wav", SoundId(0, 34)},
    {"ch_maready02.wav", SoundId(0, 35)},  {"ch_maattack02.wav", SoundId(0, 36)},
    {"ch_buready01.wav", SoundId(0, 37)},  {"ch_buattack01.wav", SoundId(0, 38)},
    {"ch_skill001.wav", SoundId(0, 39)},   {"ch_skill003.wav", SoundId(0, 40)},
    {"ch_skill004.wav", SoundId(0, 41)},   {"ch_skill005.wav", SoundId(0, 42)},
    {"ch_skill008.wav", SoundId(0, 43)},   {"ch_mswim001.wav", SoundId(0, 44)},
    {"ch_mswim002.wav", SoundId(0, 45)},   {"ef_cst_crobow01.wav", SoundId(0, 46)},
    {"ef_dmg_heal01.wav", SoundId(0, 47)}, {"ef_dmg_hit01.wav", SoundId(0, 48)},
    {"mob_hit001.wav", SoundId(13, 16)},   {"mob_hit002.wav", SoundId(14, 16)},
    {"mob_hit003.wav", SoundId(15, 16)},
};

// The position is the row passed to VehicleModelList, so changing the order would put a model file
// into another row's list.
constexpr const char* kVehicleFiles[4] = {"Vehicle_Hu_01.MON", "vehicle_El_01.MON",
                                          "Vehicle_Vi_01.MON", "Vehicle_De_01.MON"};

// Stops at the first file that does not load and leaves the rows before it loaded; the release
// step for the effect rows frees them later. LoadFile reports success as exactly 1, so other
// values count as failure. An empty span succeeds.
bool LoadEffects(std::span<const WorldEffectFile> files) {
    for (const WorldEffectFile& file : files) {
        if (EffectList[file.row].LoadFile(file.name, kEffectFolder) != 1) {
            return false;
        }
    }
    return true;
}

// The second folder is tried when the first one fails, and the step fails if neither gives the
// table. When both hold one, the copy in BinarySData is used, because || stops at the first
// success.
bool LoadKillStatusTable() {
    return LoadKillStatus(g_GameData.m_KillStatus, "data/BinarySData") ||
           LoadKillStatus(g_GameData.m_KillStatus, "data/Character");
}

bool LoadVehicleLists() {
    // The four kinds are set in a loop of their own, so each list has its kind even when an
    // earlier list fails to load and the second loop returns early.
    for (uint32_t row = 0; row < 4; ++row) {
        VehicleModelList(row)->m_byKind = kVehicleListKind;
    }
    for (uint32_t row = 0; row < 4; ++row) {
        if (!VehicleModelList(row)->Load("data/Vehicle", kVehicleFiles[row])) {
            return false;
        }
    }
    return true;
}

bool LoadSkillEffects() {
    // Skipping counts as success, or a low memory tier would make the whole preload fail. Both
    // values must be nonzero for the files to load: tier 2 with EFFECTS at 0 loads none of them.
    // The skill rows then stay unfilled by this step, and code that plays an effect has to cope
    // with that.
    if (g_Settings.m_nMemoryTier == 0 || g_Settings.ADVANCED.EFFECTS == 0) {
        return true;
    }
    return LoadEffects(kSkillEffects);
}

// Failures of the sounds are not the preload's: a missing sound is only silent.
bool LoadCombatSounds() {
    // The same rule as for the interface sounds in InitGame: 3 buffers on memory tier 0, otherwise
    // 5.
    const int buffers = g_Settings.m_nMemoryTier != 0 ? 5 : 3;
    for (const CombatSound& sound : kCombatSounds) {
        g_SoundManager.GetIdPool().Load(sound.name, sound.id, buffers, false);
    }
    return true;
}

void SetSecondLight() {
    CRenderDevice& rd = CRenderDevice::Get();
    // The direction is stored before the device is tested, so it is set in the render device
    // object even when there is no graphics device to receive the light.
    rd.m_vLightDir = {-1.0f, -1.0f, -1.0f};
    plat::gfx::IDevice* device = rd.GetDevice();
    if (device == nullptr) {
        return;
    }
    plat::gfx::Light light{};
    light.type = plat::gfx::LightType::Point;
    light.diffuse = {1, 1, 1, 0};
    light.direction = rd.m_vLightDir;
    // This hands over the light's description; nothing in this function switches the light on.
    device->SetLight(kSecondLight, light);
}

// A step answers false when its load failed, and steps that cannot fail end with true. The lists
// are cleared first, because clearing after a load would throw away what was just read. The NPC
// tables come before the quest texts, which go into the same m_NpcFile object. A new step belongs
// after the ones whose data it uses.
const PreloadStep kPreloadSteps[] = {
    {"join model loaders",
     [] {
         JoinModelLoadersAndClearLists();
         return true;
     }},
    {"world resources flag",
     [] {
         g_EntityCull.fadeMode = 1;
         return true;
     }},
    {"arrow model", [] { return LoadArrowModel(); }},
    {"drop models", [] { return PreloadDropModels(); }},
    {"kill status", LoadKillStatusTable},
    {"npc tables", [] { return g_GameData.m_NpcFile.Load(); }},
    {"npc quest texts",
     [] { return g_GameData.m_NpcFile.LoadNpcFile(NpcQuestFileName(g_Settings.LOGIN.LANGUAGE)); }},
    {"guild house npcs",
     [] {
         // A table that is already there is kept, so a second preload does not read it again. The
         // result of the load is not looked at, and the step succeeds either way.
         if (!g_GameData.m_GuildHouseTable) {
             g_GameData.LoadGuildHouseTable();
         }
         return true;
     }},
    {"npc models",
     [] {
         NpcModelList().m_byKind = kNpcListKind;
         return NpcModelList().Load("data/Npc", "Npc.MON");
     }},
    {"vehicle models", LoadVehicleLists},
    {"window manager", [] { return RebuildGameWindowManager(); }},
    {"base effects", [] { return LoadEffects(kBaseEffects); }},
    {"skill effects", LoadSkillEffects},
    {"character effect",
     [] {
         // LoadFile answers with a number, so the comparison turns it into the bool a step has to
         // return. A missing file here fails the step, unlike a missing combat sound.
         return EffectList[kCharacterEffectRow].LoadFile("Character_Effect_01.EFT",
                                                         kEffectFolder) == 1;
     }},
    {"combat sounds", LoadCombatSounds},
    {"second light",
     [] {
         SetSecondLight();
         return true;
     }},
    {"bank request",
     [] {
         // Placed after the loading steps. It asks the server for data rather than reading a file,
         // and the step counts as done once the call returns, whatever the server answers.
         SendBank_OpB106();
         return true;
     }},
};

// Every step returns true, so no release can report a failure that would keep the others from
// running. The order goes from users to what they use: entities and windows first, then sounds,
// effects and models, and the shadow and face objects at the end. A step added for a new kind of
// resource must come after everything that still points at it.
const PreloadStep kReleaseSteps[] = {
    // The world's players, corpses, monsters, NPCs and items hold the models and part meshes of
    // the lists released below: they go first, so nothing is left pointing at a freed model
    // (the world manager itself outlives the release). Its own images, sky, markers and terrain
    // pools go with them, while the device is still there.
    {"world entities",
     [] {
         g_WorldMgr.Release();
         ReleaseWorldDeviceObjects(g_WorldMgr);
         return true;
     }},
    {"window manager",
     [] {
         DeleteGameWindowManager();
         return true;
     }},
    {"sound manager",
     [] {
         g_SoundManager.Release();
         return true;
     }},
    {"join model loaders",
     [] {
         // The same call that opens the preload. It sets the reference counts of the action lists
         // to 0 without asking who holds them, so it has to follow the release of the world's
         // entities.
         JoinModelLoadersAndClearLists();
         return true;
     }},
    {"effect rows",
     [] {
         // Walks the whole of EffectList rather than the two file tables, so the character
         // effect's row is covered too. Rows that were not loaded, such as the skill rows with
         // effects turned off, also get the call, so Release must accept an empty row.
         for (CEffectData& row : EffectList) {
             row.Release();
         }
         return true;
     }},
    {"model lists",
     [] {
         // The monster and wing lists are emptied here although no preload step names them, so
         // models that came into them by other ways during play go as well.
         MonsterModelList().DeleteModels();
         WingModelList().DeleteModels();
         NpcModelList().DeleteModels();
         for (uint32_t row = 0; row < 4; ++row) {
             VehicleModelList(row)->DeleteModels();
         }
         // The counter is an int on purpose: a uint8_t would wrap from 255 to 0 and stay below 256
         // forever. The cast is exact, because group runs from 0 to 255.
         for (int group = 0; group < kItemModelGroups; ++group) {
             ItemModelList(static_cast<uint8_t>(group)).Clear();
         }
         // The counterparts of the "drop models" and "arrow model" steps of the preload. Both keep
         // their models outside the lists emptied above, so they need calls of their own.
         ReleaseDropModels();
         ReleaseArrowModel();
         return true;
     }},
    {"shadow meshes",
     [] {
         g_ProjectionShadow.ReleaseMeshes();
         return true;
     }},
    {"preloaded device objects",
     [] {
         // g_ProjectionShadow is released in two parts: its meshes in the step before, its render
         // target here together with the other objects. Both calls are needed to free it
         // completely.
         g_ProjectionShadow.ReleaseTarget();
         g_ProjectionLight.Release();
         g_RoundShadow.Release();
         g_FaceRender.ReleaseTargets();
         return true;
     }},
};

}  // namespace

// The view covers constant data that lasts as long as the program, so callers may keep it and own
// nothing. The same holds for the two functions below.
std::span<const WorldEffectFile> WorldBaseEffects() {
    return kBaseEffects;
}

// Lists the files whether or not LoadSkillEffects has loaded them, so an entry here does not prove
// that its row is filled. Row 185 appears twice; the later entry names the file that ends up
// there.
std::span<const WorldEffectFile> WorldSkillEffects() {
    return kSkillEffects;
}

std::span<const CombatSound> CombatSounds() {
    return kCombatSounds;
}

// Codes 1 to 6 have a file. Any other, such as 0 or 7, gives an empty string and not null, so the
// result can be passed on as text without a test. The strings are literals and need no freeing.
const char* NpcQuestFileName(int32_t language) {
    switch (language) {
        case 1:
            return "NpcQuestTrans_GERMANY.SData";
        case 2:
            return "NpcQuestTrans_FRANCE.SData";
        case 3:
            return "NpcQuestTrans_ITALY.SData";
        case 4:
            return "NpcQuestTrans_USA.SData";
        case 5:
            return "NpcQuestTrans_BRAZIL.SData";
        case 6:
            return "NpcQuestTrans_SPAIN.SData";
        default:
            return "";
    }
}

// Empties the 16 action lists and then the character lists. The preload uses it to start from
// empty lists, the release to drop what was loaded. It must not run while something still uses an
// animation of these lists, because they are cleared whatever their reference count says.
void JoinModelLoadersAndClearLists() {
    for (uint8_t race = 0; race < 4; ++race) {
        for (uint8_t slot = 0; slot < 4; ++slot) {
            // The slot packs two values of one bit each: slots 0, 1, 2 and 3 give the pairs (0,
            // 0), (0, 1), (1, 0) and (1, 1). With 4 races that makes 4 * 4 = 16 lists.
            CAniListData* list = GetActionList(race, slot >> 1, slot & 1);
            list->Clear();
            // Flag and count are reset along with the contents; otherwise an empty list would
            // still pass for a preloaded one or one in use.
            list->m_bPreloaded = 0;
            list->m_nRefCount = 0;
        }
    }
    ClearCharLists();
}

// Turns the outcome of the steps into 1 or 0. After a 0 the resources loaded so far are still
// held, since nothing is rolled back here; ReleaseWorldResources is what frees them.
int PreloadWorldResources() {
    return RunPreloadSteps(kPreloadSteps) ? 1 : 0;
}

// The result is dropped because no release step can answer false. Call it while the graphics
// device still exists, as several steps free objects that belong to the device.
void ReleaseWorldResources() {
    RunPreloadSteps(kReleaseSteps);
}
