#pragma once
// The names the game reads from its content, by kind. Each issue that adds a use adds its names
// here; the content check requires every one to exist with exactly this case.

#include <map>
#include <string>
#include <vector>

namespace gvtest::content {

// Files in data.dat, below "data/".
inline const std::vector<std::string> kDataFiles = {
    "game.xml", "lang.xml", "sounds.ini", "gui/cursor.png",
    "font/24.fnt", "font/32.fnt", "font/42.fnt",
    "scene/dlg_show.scn", "scene/dlg_hide.scn", "scene/start_level.scn", "fx/fx2.ptc", "fx/fx_atlas.png",
    // The chapter backdrops and their mesh libraries (textures in "scene/images/").
    "scene/1_bg.scn", "scene/1_bg.lib", "scene/2_bg.scn", "scene/2_bg.lib", "scene/3_bg.scn", "scene/3_bg.lib",
    "scene/4_bg.scn", "scene/4_bg.lib", "scene/5_bg.scn", "scene/5_bg.lib", "scene/6_bg.scn", "scene/6_bg.lib",
    "scene/7_bg.scn", "scene/7_bg.lib", "scene/8_bg.scn", "scene/8_bg.lib",
    // The board's lightning of 1 to 6 cells and its mesh library.
    "scene/2_la.scn", "scene/3_la.scn", "scene/4_la.scn", "scene/5_la.scn", "scene/6_la.scn", "scene/7_la.scn",
    "scene/lightning.lib", "scene/images/bolt.png",
    // The lightning along an executing chain.
    "fx/lightning.png",
    // The play area's slides and the banners' crossing.
    "scene/l_move.scn", "scene/r_move.scn", "scene/text_move.scn",
    // The play screen's picture sheet: the board's pictures and the figure panel.
    "gui/interface/board_sheet.png",
};

// Loose files beside data.dat.
inline const std::vector<std::string> kLooseFiles = {"logo/logo.ini"};

inline const std::vector<std::string> kFonts = {"font/24", "font/32", "font/42"};

// Dialog names that set effects (the buy-slot dialog has an empty name and none).
inline const std::vector<std::string> kDialogs = {
    "Common", "Exit", "LevelSelect", "IngameDialog", "Options", "TutorialDialog",
    "LevelStartDialog", "LevelSummaryDialog", "UpgradeDialog",
};

inline const std::vector<std::string> kMusicContexts = {"Menu", "Game"};

inline const std::vector<std::wstring> kSounds = {
    L"button_click", L"button_over", L"upgrade_increase",
    L"game_chip_select", L"game_chip_collect",
    L"game_chip_fall_bonus", L"game_chip_fall_red", L"game_chip_fall_blue", L"game_chip_fall_green",
    L"game_chip_fall_yellow",
    L"game_bonus_bomb", L"game_bonus_chained_bomb", L"game_bonus_lightning", L"game_bonus_chained_lightning",
    L"game_quest_done", L"shuffle_start", L"shuffle_end",
};

// Emitters of "data/fx/fx2.ptc": the main menu, dialogs and shop, the board (the chip crusts,
// the banner, the slot machine, bonus chips) and the bomb blasts named by their extent + 1.
inline const std::vector<std::string> kEmitters = {
    "clouds", "vol_a", "fly", "btn_over_0", "btn_over_1", "btn_over_2", "star", "btn_ef_0", "scroll",
    "bonus_lg", "slot", "slot_flash", "bonus_sp", "sshh",
    "red_crust_a", "red_crust_b", "blue_crust_a", "blue_crust_b", "green_crust_a", "green_crust_b",
    "yellow_crust_a", "yellow_crust_b", "1", "2", "3", "4", "5", "6",
    "red_t", "blue_t", "green_t", "yellow_t", "red_t_fast", "blue_t_fast", "green_t_fast", "yellow_t_fast",
    // The play screen's panels.
    "scroll_t1", "sq_01", "la_target_3",
    // The chained bonuses: the meteor between bomb strikes (it loops), the lightning's strike.
    "meteor", "la_target2",
    // The finale.
    "blow_01",
};

// Text ids of the "GUI" section.
inline std::vector<std::wstring> GuiTexts() {
    std::vector<std::wstring> ids = {
        L"MenuPlay", L"MenuOptions", L"MenuExit", L"ExitTitle", L"ExitText",
        L"LevelSelectMainMenu", L"LevelSelectUpgrades", L"LevelSelectLock",
        L"OptionsTitle", L"OptionsSounds", L"OptionsWindowType", L"OptionsWindowMain", L"OptionsWindowAdd",
        L"OptionsFullscreen", L"OptionsFullscreenAdd", L"Restart", L"MainMenu", L"Resume",
        L"TutorialTitle", L"TutorialSteps", L"TutorialDescription_1_1", L"TutorialDescription_1_2",
        L"TutorialDescription_2", L"TutorialDescription_5", L"TutorialDescription_6_1", L"TutorialDescription_6_2",
        L"TutorialDescription_15_1", L"TutorialDescription_15_2", L"TutorialDescription_16",
        L"TutorialDescription_bonus",
        L"LevelTitle", L"LevelQuests", L"WinnerTitle", L"LoserTitle", L"SummaryGemsLabel", L"SummaryScoreLabel",
        L"SummaryQuestComplete", L"PlayerCoinsText", L"BonusPriceText", L"FullBonusPriceText",
        L"OnlyText", L"BuyThisSlot", L"SlotWithGems", L"SlotNoGems",
        L"InGameMenu", L"StartText", L"MovesGone", L"TimeGone", L"QuestsDone", L"ShuffleMessage",
    };
    for (int i = 1; i <= 8; ++i) ids.push_back(L"LevelSelectChapter" + std::to_wstring(i));
    for (int i = 1; i <= 20; ++i) ids.push_back(L"LevelSelectLevel" + std::to_wstring(i));
    for (int c = 1; c <= 8; ++c)
        for (int n = 1; n <= 20; ++n)
            ids.push_back(L"Level_" + std::to_wstring(c) + L"_" + std::to_wstring(n) + L"_Description");
    for (int k = 0; k <= 6; ++k) {
        ids.push_back(L"LevelSelectBonusTitle" + std::to_wstring(k));
        for (int l = 0; l <= 5; ++l)
            ids.push_back(L"LevelSelectBonus" + std::to_wstring(k) + L"_" + std::to_wstring(l));
    }
    return ids;
}

// Layouts (layer folders below "data/gui/") and the elements the game reads from each; a
// layout with none must still open.
inline std::map<std::string, std::vector<std::string>> Layouts() {
    std::map<std::string, std::vector<std::string>> layouts = {
        {"data/gui/main_menu",
         {"back/back", "back/ground", "middle/bushes", "middle/light1", "middle/light2", "middle/trees", "logo",
          "spell_2", "spell_1",
          // The trees' right-hand side, cut off the picture by the generator and drawn with it.
          "middle/trees+2"}},
        {"data/gui/dialog",
         {"title", "defolt_menu/def_title", "defolt_menu/def_txt", "buttons/menu/in", "buttons/menu/ac",
          "buttons/next/in", "buttons/next/ac"}},
        {"data/gui/movies", {}},
        {"data/gui/interface",
         {"field/chips/l_t", "field/chips/r_b", "field/arrow/arrow", "field/chess/chees", "field/bomb", "field/bomb_c",
          "field/lightning", "field/lightning_c", "field/chain_bomb", "field/chain_bomb_c", "field/chain_light",
          "field/chain_light_c"}},
        {"data/gui/level_select",
         {"back", "title", "chapter_title", "stars", "1_60", "money_ico", "12800", "lock_back", "unlock_txt"}},
        {"data/gui/options",
         {"title", "main_options/quests_2", "main_options/quests_4", "main_options/options_title",
          "main_options/sound_music", "main_options/window_type", "buttons/menu/in", "buttons/menu/ac",
          "buttons/menu/sh"}},
        {"data/gui/ingame_menu", {"ingame_menu/ingame_frame"}},
        {"data/gui/tutorial",
         {"title", "tutor/levels_back", "tutor/tutor_title", "tutor/step_1_10", "tutor/tutor_txt", "tutor/step_back"}},
        {"data/gui/upgrade",
         {"tale", "price_icon", "pages/pages_back", "pages/pages_full", "menu_title", "bonus_title_txt", "bonus_txt",
          "player_coins_txt", "player_coins", "bonus_cost", "bonus_price_txt", "icons/slide_box", "level/level_back",
          "level/full"}},
    };
    for (const char* colour : {"red", "blue", "green", "yellow"})
        for (const char* part : {"_chip", "_c"})
            layouts["data/gui/interface"].push_back(std::string("field/chips/") + colour + part);
    for (int i = 1; i <= 10; ++i) layouts["data/gui/tutorial"].push_back("tutor/tutor_pics/pic" + std::to_string(i));
    for (const char* button : {"back", "next"})
        for (const char* state : {"in", "ac", "sh"})
            layouts["data/gui/tutorial"].push_back(std::string("buttons/") + button + "/" + state);
    for (const char* state : {"in", "ac", "sh"}) {
        layouts["data/gui/upgrade"].push_back(std::string("done/") + state);
        layouts["data/gui/upgrade"].push_back(std::string("level/plus_") + state);
    }
    for (const char* kind : {"time", "lightning", "chain_light", "bomb", "chain_bomb", "slot", "luck"}) {
        layouts["data/gui/upgrade"].push_back(std::string("icons/inactive/") + kind);
        layouts["data/gui/upgrade"].push_back(std::string("icons/activ/") + kind);
    }
    for (const char* button : {"play", "options", "exit"})
        for (const char* state : {"in", "ac", "sh"})
            layouts["data/gui/main_menu"].push_back(std::string("buttons/") + button + "/" + state);
    // The play screen's panels: the figures, the moves / time bar, the score and the quests.
    {
        std::vector<std::string>& panels = layouts["data/gui/interface"];
        for (int i = 1; i <= 3; ++i) panels.push_back("field/figure_chees_" + std::to_string(i));
        const char* bonuses[] = {"chain_light", "lightning", "chain_bomb", "bomb"};
        for (int f = 1; f <= 4; ++f) {
            const std::string n = std::to_string(f);
            for (int i = 1; i <= 5; ++i) panels.push_back("tetris_bonuses/" + n + "/" + n + "_" + std::to_string(i));
            for (int j = 1; j <= 4; ++j)
                panels.push_back("tetris_bonuses/figure_" + n + "/figure_" + n + "_" + std::to_string(j));
            panels.push_back("tetris_bonuses/figure_" + n + "/teris_empty");
            panels.push_back("tetris_bonuses/figure_" + n + "/" + bonuses[f - 1]);
        }
        for (const char* name : {"frame/frame_bottom", "frame/frame__up", "timer/timer_back", "timer/timer_effect",
                                 "timer/timer_count", "time_score/score_back", "time_score/score", "quests/quests_back"})
            panels.push_back(name);
        for (int q = 1; q <= 3; ++q) {
            panels.push_back("quests/quest" + std::to_string(q) + "/galka");
            panels.push_back("quests/quest" + std::to_string(q) + "/90_90");
        }
        std::vector<std::string>& icons = layouts["data/gui/quest_icons"];
        for (const char* kind : {"any_chips", "red_chip", "blue_chip", "green_chip", "yellow_chip", "any_figures",
                                 "g_figure", "line_figure", "z_figure", "bomb_figure", "any_bonus", "bomb", "lightning",
                                 "chain_bomb", "chain_light", "scores", "slot"})
            icons.push_back(std::string("quest_icon/") + kind);
        std::vector<std::string>& startEnd = layouts["data/gui/start_end"];
        for (const char* name : {"start/cell", "end/cells", "end/complete"}) startEnd.push_back(name);
    }
    // The slot machine and the dialog that sells its fifth reel.
    {
        std::vector<std::string>& slot = layouts["data/gui/interface"];
        for (const char* colour : {"red", "blue", "green", "yellow"}) {
            slot.push_back(std::string("slot/colors/") + colour + "/" + colour + "_back");
            slot.push_back(std::string("slot/colors/") + colour + "/" + colour + "_full");
        }
        for (const char* name :
             {"slot/colors/purple/purple_back", "slot/frames/frame_5", "slot/frames/middle_frame_5",
              "slot/slot_back/slot_back", "slot/icons/time_ico", "slot/icons/luck_ico", "slot/icons/score_ico",
              "slot/icons/gem_ico", "slot/buy_slot/slot_buy_back", "slot/buy_slot/slot_buy", "slot/frame_back",
              "slot/buy/in", "slot/buy/ac", "slot/buy/sh", "slot/gem", "slot/text_on_but", "slot/slot_cost",
              "slot/buy_txt", "slot/slot_tips_txt"})
            slot.push_back(name);
    }
    // The level start and summary dialogs.
    {
        std::vector<std::string>& startEnd = layouts["data/gui/start_end"];
        for (const char* name : {"back", "title", "start/tale", "start/quests", "start/title_txt", "start/level_txt",
                                 "start/level_quest", "start/upgrades", "end/stars", "end/score", "end/gems",
                                 "end/goals", "end/gems_txt", "end/gems_count", "end/score_txt", "end/score_count",
                                 "end/quests_competed"})
            startEnd.push_back(name);
        for (const char* button : {"start/menu/", "start/done/", "start/upgrades/", "end/menu/menu_",
                                   "end/restart/restart_", "end/next/next_"})
            for (const char* state : {"in", "ac", "sh"}) startEnd.push_back(std::string(button) + state);
        for (int star = 0; star < 3; ++star)
            for (const char* part : {"in", "ac"}) startEnd.push_back("end/star" + std::to_string(star) + "/" + part);
    }
    for (int chapter = 1; chapter <= 8; ++chapter)
        layouts["data/gui/level_select"].push_back("pictures/chapter_" + std::to_string(chapter));
    for (const char* image : {"in", "ac", "sh", "locked", "lock", "star_back", "star1", "star2", "star3"})
        layouts["data/gui/level_select"].push_back(std::string("level/") + image);
    for (const char* button : {"menu", "upgrades", "arrow_left", "arrow_right"})
        for (const char* state : {"in", "ac", "sh"})
            layouts["data/gui/level_select"].push_back(std::string(button) + "/" + state);
    for (const char* kind : {"sound", "music"})
        for (const char* part : {"bar", "begunok", "frame", "back"}) {
            layouts["data/gui/options"].push_back(std::string("main_options/") + kind + "/" + kind + "_" + part);
            layouts["data/gui/ingame_menu"].push_back(std::string("ingame_menu/") + kind + "/" + kind + "_" + part);
        }
    for (const char* kind : {"window", "fullscreen"})
        for (const char* state : {"nonsel", "ac", "in", "sh"})
            layouts["data/gui/options"].push_back(std::string("main_options/") + kind + "/" + state);
    for (const char* button : {"restart", "main_menu", "resume"})
        for (const char* state : {"in", "ac", "sh"})
            layouts["data/gui/ingame_menu"].push_back(std::string("ingame_menu/") + button + "/" + state);
    // The play screen's menu button and banner ribbon.
    for (const char* name : {"menu/in", "menu/ac", "menu/sh", "start_end/start_txt_back"})
        layouts["data/gui/interface"].push_back(name);
    return layouts;
}

// Elements drawn through a ProgressLayer (bar and star fills), by layout: the layer stands at
// half its element's position, so each element must stand at even x and y.
inline std::map<std::string, std::vector<std::string>> ProgressElements() {
    return {
        {"data/gui/interface",
         {"slot/colors/red/red_full", "slot/colors/blue/blue_full", "slot/colors/green/green_full",
          "slot/colors/yellow/yellow_full"}},
        {"data/gui/start_end", {"end/star0/ac", "end/star1/ac", "end/star2/ac"}},
    };
}

// Still to come with the game's content: the other layouts under "data/gui/".

}  // namespace gvtest::content
