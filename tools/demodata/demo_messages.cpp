// The English system messages of the demo: every text the client's road can show from start-up
// to the in-game scene, including the failures along it. A later screen adds its ids here.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tools/demodata/demo_data.h"
#include "tools/demodata/demo_item_windows.h"
#include "tools/writers/system_message_writer.h"

namespace velmor::demo {
namespace {

struct Message {
    int32_t id;
    std::string_view text;
};

constexpr Message kMessages[] = {
    // Start-up and the connection to the login server.
    {10038, "This computer has too little memory for the game."},
    {10056, "The launcher could not be replaced."},
    {10058, "The network could not be started."},
    // Also the chat line of a refused zone move.
    {10059, "The server cannot be reached."},
    {10060, "Connection error"},
    {10061, "The login server did not answer in time."},
    {10062, "The graphics system is too old for the game."},
    {10063, "Keyboard and mouse could not be opened."},
    {10064, "The display could not be set up."},
    {10065, "Start-up error"},
    {10069, "The connection to the server was lost."},
    {10070, "The server refused the connection."},
    {10071, "The server closed the connection."},
    {10121, "The connection to the login server failed."},
    // The chat log made at start-up names its first tab.
    {5089, "All"},
    // The NPCs' titles (5154 for any NPC without a service of its own; 5166 the townsfolk's).
    // 5155, 5156 and 5165 also name the guild house's services, so each is a plain calling.
    {5154, "Villager"},
    {5155, "Merchant"},
    {5166, "Meadow folk"},
    // The dialogues' entries: the townsfolk's farewell and the merchant's entry that opens its
    // shop, and every dialogue's quest entry.
    {12036, "Close"},
    {12079, "Trade"},
    {12084, "Quests"},
    // The character windows: the trainers' title and entries (the skill trainer's, the stat
    // trainer's), their questions and answers; the status sheet's kill rank, element, speeds and
    // free points; the skill sheet's tabs.
    {5164, "Trainer"},
    {12087, "Reset skills"},
    {12088, "Reset stats"},
    {5172, "Set your stat points free again? Resets left: <v>"},
    {5169, "Every point you gave out comes back. Go ahead?"},
    {5239, "Your stat points are free again."},
    {5173, "Forget your skills? Resets left: <v>"},
    {5170, "Every skill point you spent comes back. Go ahead?"},
    {5241, "Your skills are forgotten; their points are free again."},
    {5242, "Your skills could not be reset."},
    {5450, "Novice"},
    {5389, "Hunter"},
    {5270, "None"},
    {5274, "Normal"},
    {5276, "Normal"},
    {480, "points"},
    {12168, "All"},
    {12169, "Attack"},
    {12170, "Defence"},
    {12171, "Support"},
    {12172, "Passive"},
    // The gene conversion's answers.
    {10423, "The tome took in <v> experience."},
    {10424, "The tome cannot take that much."},
    // The target menu's rows the inspection shows stand with the trade corner's below.
    // The scenes.
    {10030, "The login screen could not be prepared."},
    {10031, "The character list did not arrive."},
    {10032, "The game data could not be loaded."},
    {10033, "The game windows could not be prepared."},
    {10034, "The world could not be loaded."},
    // The login screen and its refusals.
    {13638, "Press Enter to log in"},
    {12110, "Exit"},
    {10019, "The login server cannot be reached again."},
    {10020, "The login server did not answer in time."},
    {10022, "The login was refused (1)."},
    {10023, "The login was refused (2)."},
    {10024, "The login was refused (3)."},
    {10025, "The login was refused (4)."},
    {10026, "The login was refused (5)."},
    {10027, "The login was refused (6)."},
    {10028, "The login was refused (9)."},
    {10122, "The login was refused (10)."},
    {10029, "The login was refused (11)."},
    {10105, "The login was refused (13)."},
    {10104, "The login was refused (14)."},
    {808, "The login was refused (15)."},
    {13864, "The login was refused (16)."},
    // The server list and the message box's buttons.
    {12004, "OK"},
    {12005, "Cancel"},
    {10080, "Busy"},
    {10081, "Normal"},
    {10082, "Good"},
    {10079, "This server is not open."},
    {10072, "The login server did not answer in time."},
    {10096, "The server cannot be entered now (252)."},
    {10073, "The server cannot be entered now (253)."},
    {10074, "The server cannot be entered now (254)."},
    {10075, "The server cannot be entered now (255)."},
    {10076, "The game server cannot be reached."},
    {10077, "The game was closed while entering the server."},
    {10078, "The game server did not answer in time."},
    // The faction select.
    {12109, "Back"},
    {12108, "Confirm"},
    // The character select.
    {12103, "Create"},
    {12104, "Options"},
    {12105, "Delete"},
    {5075, "Map"},
    {5069, "Practice Meadow"},  // map 1, the demo's field zone
    {5067, "Mode"},
    {470, "Normal"},
    {471, "Hard"},
    {472, "Hero"},
    {473, "Legend"},
    {5050, "Fighter"},
    {5051, "Defender"},
    {5056, "Ranger"},
    {5057, "Archer"},
    {5058, "Mage"},
    {5052, "Priest"},
    {5047, "Warrior"},
    {5048, "Guardian"},
    {5053, "Assassin"},
    {5049, "Hunter"},
    {5054, "Pagan"},
    {5055, "Oracle"},
    {5062, "Choose a character first."},
    {5063, "Every slot holds a character."},
    {5064, "Delete this character?"},
    {10092, "The character will be deleted."},
    {10093, "This character is to be deleted. Restore it?"},
    {10094, "The character was restored."},
    {10098, "No character is left. Go back to the faction select?"},
    {10090, "Give the character a new name."},
    {10091, "Name the character <p>?"},
    {5039, "A name needs three characters and no leading blank."},
    {5040, "The name holds characters that are not allowed."},
    {5041, "That name is taken."},
    {5042, "That name is not allowed."},
    {5043, "The name may not contain \"<p>\"."},
    {5046, "The name was refused."},
    // The character creation: its tabs, buttons and panel titles, the job buttons of both
    // factions, the class descriptions, the game modes and the answers to a name check and a
    // creation.
    {12153, "Basics"},
    {12154, "Looks"},
    {12155, "Mode"},
    {12102, "Check"},
    {12107, "Create"},
    {12500, "Name"},
    {12501, "Class"},
    {12502, "Sex"},
    {12503, "About the class"},
    {12504, "Hair"},
    {12505, "Face"},
    {12506, "Height"},
    {12507, "Weapons"},
    {12508, "Strengths"},
    {12179, "Fighter"},
    {12180, "Defender"},
    {12181, "Ranger"},
    {12182, "Archer"},
    {12183, "Mage"},
    {12184, "Priest"},
    {12185, "Warrior"},
    {12186, "Guardian"},
    {12187, "Assassin"},
    {12188, "Hunter"},
    {12189, "Pagan"},
    {12190, "Oracle"},
    {5022,
     "The Fighter stands in the front line with sword, axe or spear and takes the enemy's "
     "blows for the party. Strong and hardy, easy to learn."},
    {5023,
     "The Defender guards the party behind a shield and holds the foe's attention while "
     "the others strike."},
    {5024,
     "The Ranger moves unseen, strikes fast from behind with daggers and is gone before "
     "the enemy turns."},
    {5025, "The Archer fights from afar with bow and crossbow and keeps enemies at a distance."},
    {5026,
     "The Mage calls fire and ice from a staff and deals great damage, but falls quickly "
     "when reached."},
    {5027, "The Priest heals and protects the party and lends it strength in a long fight."},
    {5028,
     "The Warrior charges into battle with axe or spear and overwhelms the enemy with "
     "raw strength."},
    {5029,
     "The Guardian holds the line with a shield and wears down the foe while the others "
     "strike."},
    {5030,
     "The Assassin strikes from the shadows with daggers and finishes a weakened enemy "
     "in a moment."},
    {5031,
     "The Hunter fights from afar with bow and thrown weapons and harries the enemy as "
     "it comes."},
    {5032, "The Pagan commands dark powers from a staff and strikes many foes at once."},
    {5033,
     "The Oracle heals the party, weakens the foe and turns a long fight in the party's "
     "favour."},
    {4997,
     "Basic mode: the usual road. A fallen character loses a little experience and rises "
     "again."},
    {4998, "Ultimate mode: for the experienced. Monsters are stronger and a fall costs more."},
    {5045, "Choose a game mode first."},
    {5580, "The name is free."},
    {5581, "Check the name first."},
    {5500, "The character could not be created. Check the name again."},
    // In the world: experience and the fight.
    {50, "You gained <b> experience points."},
    {51, "You lost <v> experience points."},
    {217, "You reached level <v>."},
    {356, "Notice: <b>"},
    // A blow's chat line by its kind (a hit, a critical hit, a miss) and by who took part: the
    // player striking (the player first, the one struck second), the player struck (the attacker
    // second, and first too on a miss), a party member striking (first) or struck (first, the
    // attacker second).
    {1000, "You hit <t> for <v> damage."},
    {1001, "<t> hit you for <v> damage."},
    {1002, "Critical hit! You struck <t> for <v> damage."},
    {1003, "Critical hit! <t> struck you for <v> damage."},
    {1004, "You missed <t>."},
    {1005, "<p> missed you."},
    {1006, "<p> hit <t> for <v> damage."},
    {1007, "<t> hit <p> for <v> damage."},
    {1008, "Critical hit! <p> struck <t> for <v> damage."},
    {1009, "Critical hit! <t> struck <p> for <v> damage."},
    {1010, "A blow between <p> and <t> missed."},
    // Items used: a potion's recovery.
    {100, "You recovered <v> HP."},
    // A talk or a window refused while another window has the player's attention.
    {13005, "You cannot do that now."},
    // The death view: its text, the unit after the countdown's seconds ("179 s"; a message
    // box's countdown puts it straight after the number, "10s"), its buttons.
    {10067, "You have fallen. Rise again at the meadow's start?"},
    {10066, "You have fallen."},
    {10003, "s"},
    {12091, "Rebirth"},
    // The wait after a rebirth was asked for.
    {10068, "You will be reborn in a moment. Wait here."},
    // A party invitation from a player in view.
    {204, "<p> invites you to the party. Join?"},
    // Chat commands: a game master's level refusal, the lines its confirmed requests print,
    // its refused watch and query, and the labels of a character report's items.
    // The union party's message command, which every slash line is tested against first.
    {6605, "/union"},
    {254, "<p>, your rank does not allow that command."},
    {342, "Your rank is now <v>."},
    {257, "The notice went out."},
    // How many players' petitions wait for a game master.
    {344, "Petitions waiting: <v>"},
    {263, "Your character is shown again."},
    {271, "You are watching <p>."},
    {278, "Query sent for <p>."},
    {294, "<p>'s <b> is set."},
    {2015, "There is no such player to watch."},
    {2021, "There is no such player to query."},
    {2029, "The server refused the command."},
    {2039, "Item "},
    {2040, "Note"},
    {2041, "Durability"},
    {2042, "Sockets"},
    // The death view of a character with a revival item: its text and the button that uses it.
    {800, "You have fallen. A Phoenix Feather can raise you where you lie."},
    {12031, "Use the feather"},
    // Its question before a feather is used, and the button that uses it.
    {809, "Use a Phoenix Feather and rise where you fell?"},
    {810, "Use it"},
    // The help page's six categories.
    {12173, "Basics"},
    {12174, "Playing"},
    {12175, "Interface"},
    {12176, "Blessings"},
    {12177, "Sub-skills"},
    {12178, "Play modes"},
    // The options part: the option window's buttons, the system page's tabs and buttons, the key
    // tabs' refusals and the leave countdowns.
    {12111, "System options"},
    {12112, "Help"},
    {12113, "Character select"},
    {12114, "Quit the game"},
    {12115, "Close"},
    {12146, "Graphics"},
    {12147, "Sound"},
    {12148, "User"},
    {12149, "Keys"},
    {12150, "Extra keys"},
    {12090, "Default"},
    {367, "That key is already bound to another command."},
    {368, "That key cannot be bound."},
    {10083, "Back to the character select in <v> seconds."},
    {10084, "Leaving the game in <v> seconds."},
    // The map: the world map's title, the map board's filter and clear buttons.
    {5424, "World Map"},
    {13605, "Filter"},
    {12016, "Clear"},
    // The message box's buttons (the town move asks through it).
    {5000, "OK"},
    {5001, "Cancel"},
    // The map: the town move's answers, its question and its one town.
    {13130, "The scroll carried you to the waystone."},
    {13131, "The scroll cannot carry you now."},
    {13132, "The scroll cannot carry you while you are busy."},
    {13133, "Travel to %s?"},
    {13134, "There is no town there."},
    {13190, "East Waystone"},
    // The bottom bar's buttons, by the window each opens.
    {12199, "Mail"},
    {12157, "Status"},
    {12158, "Inventory"},
    {12159, "Skills"},
    {12160, "Actions"},
    {12161, "Quests"},
    {12162, "Guild"},
    {12163, "Events"},
    {12164, "War zones"},
    {12165, "Options"},
    // The inventory's three enchant buttons, the potion slots' hint, the status sheet's buttons.
    {12076, "Upgrade"},
    {12075, "Combine"},
    {12071, "Remodel"},
    {4995, "Potions"},
    {4996, "R uses the marked skill, then the mark moves on"},
    {12009, "Details"},
    {12002, "Auto"},
    // Item tooltips: the attack and its speed, the level needed, the dye, the headers over the
    // hovered item and over the worn one it is compared with.
    {5191, "Attack"},
    {5192, "Attack speed: fastest"},
    {5193, "Attack speed: very fast"},
    {5194, "Attack speed: fast"},
    {5195, "Attack speed: quick"},
    {5196, "Attack speed: normal"},
    {5197, "Attack speed: steady"},
    {5198, "Attack speed: slow"},
    {5199, "Attack speed: very slow"},
    {5200, "Attack speed: heavy"},
    {5201, "Attack speed: slowest"},
    // The level's word stands straight before the number in the guild house's rows ("Lv1"),
    // spaced before it in the item's tooltip and before a colon in its info text.
    {5211, "Lv"},
    {521, "Dyed"},
    {522, "Can be dyed"},
    {523, "Cannot be dyed"},
    {6542, "This item"},
    {6541, "Equipped"},
    // The enchant windows made with the game's windows: the lapis mix, the perfect lapisian's
    // explanation, the free fusion, the random option choice and the quest reward's confirm.
    {12097, "Combine"},
    {510,
     "Put a lapisian in the upper slot and press Mix: the perfected lapisian appears in the "
     "lower slot."},
    {603, "Free fusion"},
    // The fusion's chat lines: the square used, then its success or failure.
    {602, "The fusion square flares up."},
    {600, "The fusion succeeded."},
    {601, "The fusion failed."},
    {13113, "Choose"},
    {13115, "Choose"},
    {13116, "Choose"},
    {12035, "Confirm"},
    // The chat line's command words: the return to town, a call, a shout, a party invitation, a
    // guild invitation of the target, leaving the party, the gestures, giving up a duel and
    // joining a union party.
    {5076, "/town"},
    {5077, "/call"},
    {5078, "/shout"},
    {5079, "/invite"},
    {5080, "/guild"},
    {5081, "/leave"},
    {5114, "/bow"},
    {5115, "/wave"},
    {5116, "/cheer"},
    {5117, "/laugh"},
    {5118, "/clap"},
    {5119, "/cry"},
    {5120, "/dance"},
    {5121, "/salute"},
    {5122, "/shrug"},
    {5123, "/sleep"},
    {5335, "/giveup"},
    {6543, "/join"},
    // The merchant: its title, the shop's sell button, a purchase and its refusals.
    {5156, "Outfitter"},
    {12034, "Sell"},
    {303, "You do not have enough money."},
    {238, "There is no room in your bags."},
    {5446, "That cannot be bought now."},
    {10089, "Buy <b>?"},
    {5220, "Price"},
    // The tooltip of an item in the own stall: the item's shop price.
    {5218, "Shop price"},
    // The trade corner: the sell list and its sale; the trade (the request, its buttons and end;
    // the target menu's entries are the war's); the banker and the storekeeper (their entries,
    // titles, the store's fee confirmation and its lines); a stall viewed and bought from.
    {860, "Sell everything on the list?"},
    {916, "This item was bought with points. Sell it anyway?"},
    {54, "You sold <i>."},
    {239, "That cannot be sold."},
    {209, "You asked <p> to trade."},
    {12019, "Lock"},
    {12020, "Accept"},
    {211, "The trade is done."},
    {212, "The trade was cancelled."},
    {321, "The trade was declined."},
    {322, "That player is busy."},
    {443, "That item cannot be traded."},
    {231, "That item cannot be traded."},
    {12070, "Bank"},
    {12089, "Store"},
    {5364, "Banker of the meadow"},
    {5165, "Storekeeper"},
    {5219, "Sells for"},
    {362, "Taking an item out of the store costs a small fee. Go on?"},
    {234, "<i> is stored."},
    {235, "<i> is taken out."},
    {230, "The store is full."},
    {812, "That part of the store is closed."},
    {875, "The bags have no free slot."},
    {839, "Buy <i> for <b>?"},
    {415, "You bought <p> for <b>."},
    {413, "That is sold already."},
    {447, "The stall has closed."},
    // The own stall: its start button, the answers to the start and the stop, a sale and the
    // square's cut, the refusals of a listing, the places where no stall may stand, a total too
    // large, and the boxes for a stall without a title or without an item.
    {12007, "Start"},
    {409, "Your stall is open for business."},
    {410, "Your stall has stopped selling."},
    {412, "<p> sold for <b>."},
    {5357, "The square keeps 5 % of the sale."},
    {444, "Worn items cannot be sold at a stall."},
    {445, "That cell is taken."},
    {446, "That item is listed already."},
    {459, "Stalls may stand only on the Auction Square."},
    {460, "Stalls may stand only on the Auction Square."},
    {468, "That price is too high."},
    {10001, "Give your stall a title first."},
    {10002, "List an item first."},
    // Chat and party: the chat modes' names (the trade mode's is 5089), an invitation sent, a
    // party formed, a member joined, an invitation nobody could take, a line of the party chat.
    {5086, "Normal"},
    {5377, "Whisper"},
    {5087, "Party"},
    {5088, "Guild"},
    {5388, "Zone"},
    {203, "You invited <p> to a party."},
    {207, "The party is formed."},
    {205, "<p> joined the party."},
    {345, "No such player is online."},
    {353, "[Party] <p>: <b>"},
    // A zone shout and a union party's line.
    {482, "[Zone] <p>: <b>"},
    {6606, "[Union] <b>"},
    // The quest part: the quest window, its reward panel and the tracker, the quest's progress,
    // hand-in and reward lines.
    {12029, "Accept"},
    {907, "Quests"},
    {438, "Done"},
    {439, "slain"},
    {495, "Money: "},
    {496, "Experience: "},
    {497, "Choose a reward"},
    {498, "Choose a reward first."},
    {499, "The reward is told at the hand-in."},
    {500, "Rewards"},
    {506, "Points: "},
    {435, "Experience: <p>"},
    {436, "Money: <p>"},
    {437, "Item: <i>"},
    {505, "Points: <v>"},
    {501, "<p>: <v> done."},
    {502, "<p>: <v>/<v2> done."},
    {503, "<p>: <t> slain (<v>)."},
    {504, "<p>: <t> slain <v>/<v2>."},
    {52, "You received <i> (<v>)."},
    {53, "You received <b> money."},
    {69, "You gained <v> points."},
    {243, "Quest complete."},
    {244, "The quest failed."},
    {434, "The bags have no room for the reward."},
    {5174, "The bags have no room for the quest's items."},
    {5561, "The bags are full."},
    // The auction house: its tabs, buttons and columns, the grades, the bid, register and
    // detail windows, and the answers' boxes.
    // The auctioneer's title, and the name of map 42, the square where the auction and the
    // players' own stalls stand.
    {5419, "Auction Square"},
    // The point shop: its buttons, tabs, the purchase's question and answer, the goods'
    // restrictions.
    {12052, "Buy"},
    {12053, "Gift"},
    {12054, "Charge"},
    {12092, "Purchases"},
    {12093, "Store"},
    {12010, "Reset"},
    {12140, "Items"},
    {12141, "Costumes"},
    {12142, "Pets"},
    {12143, "Mounts"},
    {12144, "Companions"},
    {12145, "Services"},
    {822, "Buy <b>?"},
    {824, "You bought <b>."},
    {825, "Who is the present for?"},
    {826, "Send <b> as a present?"},
    {827, "<b> was sent to <p>."},
    {5383, "job"},
    {5384, "mode"},
    {5385, "level"},
    {5422, "sex"},
    {5606, "race"},
    // The gambling hall: the gambler's entry and window, its tables (by the player's faction)
    // and its refusals.
    {5163, "Keeper of the tables"},
    {12081, "Gamble"},
    {9000, "Copper table"},
    {9001, "Bronze table"},
    {9002, "Silver table"},
    {9003, "Gold table"},
    {9004, "Jade table"},
    {9005, "Ruby table"},
    {9006, "Crown table"},
    {9007, "Copper table"},
    {9008, "Bronze table"},
    {9009, "Silver table"},
    {9010, "Gold table"},
    {9011, "Jade table"},
    {9012, "Ruby table"},
    {9013, "Crown table"},
    {9020,
     "Pick a table you can pay for and press Enter: the dealer deals nine cards, and three "
     "alike on a line you bought win."},
    {9021, "Choose a table first."},
    {9022, "No seat is free at that table."},
    {9023, "Bet"},
    {9014,
     "Bet buys a line (the middle row first), Deal turns the nine cards: three alike on a "
     "bought line win. Leave takes your money back to the meadow."},
    {9015, "Guess whether the next card is higher or lower than the one shown."},
    {9016, "You won! Collect the win, or double it."},
    {9017, "Right! Collect, or try the next card."},
    {9018, "Right again! Collect, or try once more."},
    {9019, "Wrong guess: the stake is lost."},
    {12136, "Search"},
    {12137, "In progress"},
    {12138, "Completed"},
    {12139, "Watched"},
    {12000, "Search"},
    {12001, "Amount"},
    {12037, "Register"},
    {12038, "Take item"},
    {12039, "Take all"},
    {12040, "Take money"},
    {12041, "Take all"},
    {12042, "Refresh"},
    {12043, "Details"},
    {12044, "Remove"},
    {12045, "Clear"},
    {12046, "Bid"},
    {12047, "Buy now"},
    {12048, "Watch"},
    {12049, "Same item"},
    {12050, "Register"},
    {12051, "Cancel sale"},
    {12131, "Weapons"},
    {12132, "Armour"},
    {12133, "Accessories"},
    {12134, "Lapis"},
    {12135, "Other"},
    {7000, "Common"},
    {7001, "Fine"},
    {7002, "Rare"},
    {7003, "Heroic"},
    {7004, "Legendary"},
    {7005, "Unique"},
    {7006, "Set"},
    {7007, "Any grade"},
    {7036, "hours"},
    {7037, "days"},
    {7041, "Price"},
    {7042, "Buy now"},
    {7043, "Money"},
    {7044, "Sold for"},
    {7045, "Paid"},
    {7046, "Won"},
    {7047, "Returned"},
    {7048, "Sold"},
    {7049, "Unsold"},
    {7050, "Collect by"},
    {7051, "Fee"},
    {7052, "Received"},
    {7053, "Ends in"},
    {7054, "Your lot"},
    {7055, "Your bid"},
    {7056, "Taken back"},
    {7102, "You do not have enough money."},
    {7104, "The bid must be at least the price and 5 % more."},
    {7105, "That is the buy-now price: buy the lot instead."},
    {7106, "Your bid was placed."},
    {7107, "The lot is no longer on sale."},
    {7108, "The lot cannot be bought."},
    {7109, "You cannot bid on your own lot."},
    {7110, "Buy <i> now for <b>?"},
    {7111, "The lot is yours."},
    {7112, "Set a starting price first."},
    {7113, "The buy-now price is too high."},
    {7114, "The price is too low."},
    {7115, "Set a buy-now price."},
    {7116, "Your item is up for sale."},
    {7117, "The item could not be put up for sale."},
    {7118, "Take the lot back?"},
    {7119, "The lot was taken back."},
    {7120, "The lot could not be taken back."},
    {7125, "The lot is on your watch list."},
    {7126, "The lot is on your watch list already."},
    {7137, "Place an item first."},
    {7138, "The bag holds fewer pieces."},
    {7139, "The starting price is too high."},
    {7184, "This item cannot be traded."},
    // The item work: the lapisian upgrade window (its auto button, the NPC's speech, the panel's
    // low rate, the answer's chat lines), the mixer's speeches, the mixes' refusals (the mixer's
    // title and entries, shared with the jeweller and the mix buttons, are the item windows').
    {13010, "Auto"},
    {5470, "Lay the weapon in the slot and choose a lapisian below."},
    {5471, "Upgrades to +5 cost <t> gold."},
    {5472, "Upgrades to +10 cost <t> gold."},
    {5473, "Higher upgrades cost <t> gold."},
    {13014, "Below 1 %"},
    {67, "<i> was upgraded to +<v>."},
    {68, "The upgrade of <i> to +<v> failed."},
    {13011, "Stop the automatic upgrade?"},
    {13012, "The automatic upgrade was stopped."},
    {13013, "The automatic upgrade is done."},
    {10102, "The upgrade costs <t> gold; you have too little."},
    {10103, "The upgrade costs <t> gold; you have too little."},
    {5507, "Put three of one item into the upper slots and press Mix."},
    {5521, "Put two runes and one additive into the slots and press Mix."},
    {494, "That item does not belong there."},
    {5511, "The mix failed."},
    {5513, "These items cannot be mixed."},
    {2030, "The rune mix failed."},
    // The lapis window: its extraction caption, the NPC's speech, the refusals, the answers'
    // lines, its questions and its fee boxes.
    {12099, "Take out"},
    {5178, "Set a lapis into an item's socket, or take the lapis out again."},
    {62, "That lapis does not fit this item."},
    {63, "The item already holds that lapis."},
    {64, "The item has no free socket for that lapis."},
    {13001, "That item has no sockets."},
    {13002, "That item has no sockets."},
    {55, "<r> was set into <i>."},
    {56, "<r> could not be set into <i>."},
    {57, "The lapis came out of <i>."},
    {58, "The lapis could not be taken out of <i>."},
    {10010, "Setting the lapis costs <t> gold; you have too little."},
    {10013, "Taking the lapis out costs <t> gold; you have too little."},
    {10101, "The lapis may break. Set it all the same?"},
    {10127, "The lapis may break. Set it all the same?"},
    {10128, "The lapis may break. Take it out all the same?"},
    {241, "Your bags have no free place."},
    // Remodeling: its refusals (its option button and the NPC's speech are the item windows').
    {5502, "The remodel failed."},
    {4065, "The quest asks for another item."},
    // The perfect lapisian mix and the lapis mixer.
    {511, "You hold too few of that lapisian."},
    {5520, "Lapis mixer"},
    {12085, "Lapis mix"},
    {5522, "Put three lapis into the slots and press Mix."},
    // A lapis's tooltip: what it goes into; the points an option text raises (its stats and the
    // option view's title are the item windows').
    {5181, "Goes into:"},
    {5182, "Weapons"},
    {5183, "Helmets"},
    {5184, "Fighter armour"},
    {5185, "Guardian armour"},
    {5186, "Ranger armour"},
    {5187, "Archer armour"},
    {5188, "Mage armour"},
    {5189, "Priest armour"},
    {416, "HP"},
    {417, "SP"},
    {418, "MP"},
    // The mail box: its headers, labels, buttons, date and days, its wait and question boxes.
    {12028, "Mail"},
    {13631, "Days"},
    {13625, "From"},
    {13626, "Text"},
    {13627, "Sent"},
    {13628, "Mails are kept for 30 days."},
    {13629, "Attached items"},
    {13620, "Delete"},
    {13621, "Take"},
    {13622, "-"},
    {13623, "-"},
    {13624, " "},
    {13632, "d"},
    {13630, "Delete this mail and the items attached to it?"},
    {13633, "Fetching your mail..."},
    {13637, "Deleting the mail..."},
    {13635, "Some items stayed in the mail: a stack was full."},
    {13636, "The bags have too few free slots for the attached items."},
    // The community window: the guild tab's list modes (the window opens on it), the add and
    // refresh buttons, a friend asked, a name nobody has, the party search's answer.
    {12013, "Members"},
    {12014, "Applicants"},
    {12011, "Block"},
    {12012, "Add"},
    {12018, "Search again"},
    {451, "You asked <p> to be your friend."},
    {401, "No character of that name is online."},
    {402, "No character of that name exists."},
    {404, "Nobody is looking for a party."},
    {405, "The players looking for a party are listed."},
    // The union party: the bar's menu, the party made a union, the info panel's lines, leaving.
    {6500, "Make a union"},
    {6501, "Leave the union"},
    {6502, "Break up the union"},
    {6503, "Union settings"},
    {6504, "Show the group window"},
    {6505, "Hide the group window"},
    {6511, "Choose how items are divided."},
    {6512, "Let parties join the union on their own?"},
    {6532, "Your party is now a union party."},
    {6524, "Items:"},
    {6525, "each to the one who finds it"},
    {6526, "in turn"},
    {6527, "to the leader"},
    {6528, "Joining:"},
    {6529, "automatic"},
    {6530, "by invitation"},
    {305, "You left the party."},
};

constexpr bool EachIdOnce() {
    for (size_t i = 0; i < std::size(kMessages); ++i) {
        for (size_t j = i + 1; j < std::size(kMessages); ++j) {
            if (kMessages[i].id == kMessages[j].id) {
                return false;
            }
        }
    }
    return true;
}
// A second text of one id would silently replace the first in the client's table.
static_assert(EachIdOnce(), "a message id stands twice in the demo's table");

}  // namespace

void AddSystemMessages(DemoData& data) {
    test::SystemMessageFile first;
    first.Line("// Velmor demo data: system messages (English)");
    for (const Message& m : kMessages) {
        first.Message(m.id, m.text);
    }
    AddItemWindowMessages(first);
    AddTravelMessages(first);
    AddWarMessages(first);
    AddDungeonMessages(first);
    AddGuildMessages(first);
    AddJournalMessages(first);
    // The lists of the other areas go into the same table: a second text of an id there would
    // replace the first just as silently.
    std::set<std::u16string> ids;
    for (const std::u16string& line : first.lines) {
        const std::u16string id = line.substr(0, line.find(u'\t'));
        if (!id.empty() && id[0] >= u'0' && id[0] <= u'9' && !ids.insert(id).second) {
            throw std::runtime_error("message " + std::string(id.begin(), id.end()) +
                                     " stands twice in the demo's table");
        }
    }
    data.archiveFiles.push_back({"SystemMessage/USA.txt", first.Bytes()});
    test::SystemMessageFile second;
    second.Line("// Velmor demo data: second message table (English)");
    AddEventMessages(second);
    data.archiveFiles.push_back({"SystemMessage2/USA.txt", second.Bytes()});
}

}  // namespace velmor::demo
