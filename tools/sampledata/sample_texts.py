# The written English texts of the sample data, laid over the generated text sheets
# (tools/designdata/write_design_data.py --texts). Read by exec: plain data only.
#
# TEXTS places a text at an entry of a sheet: {(sheet name, entry): text}, where the game's
# string id is the sheet's number shifted left by 12 or-ed with the entry. TEXTS_OF places it
# at the entry a design row's string id field names: {(table, row, field): text}, or a list of
# texts for consecutive entries (an option's choices).
#
# A text is English for every language pack, or a dict of texts by language (English where one
# lacks); they keep to printable ASCII, which every font of the sample draws ("Komatuna P.ttf"
# has the Latin letters too). Codes the game fills
# in stay as they are: ^d a whole number, ^s a text, %s the version of the about screen.

# Sheet numbers: TROPHY 0, ITEMS 1, MENU 2, COMMON 3, POWERS 4, DIALOG 5, QUESTS 6, HINTS 7, LEVELS 8.
TEXTS = {
    # Item details: the stats and requirement lines.
    ("MENU", 4): "Armor ^d",
    ("MENU", 10): "Block ^d",
    ("MENU", 26): "Damage ^d - ^d",
    ("POWERS", 64): "Level ^d",
    ("POWERS", 65): "Strength ^d",
    ("POWERS", 66): "Dexterity ^d",
    ("POWERS", 67): "Endurance ^d",
    ("POWERS", 68): "Energy ^d",
    ("POWERS", 69): "Requires ",
    ("COMMON", 185): ", ",
    # The class names the menus write for the player.
    ("MENU", 16): "Warrior",
    ("MENU", 17): "Rogue",
    ("MENU", 18): "Mage",
    # The in-game display's messages and floating combat texts.
    ("MENU", 75): "Your bag is full",
    ("MENU", 130): "+^d XP",
    ("POWERS", 8): "Miss",
    ("POWERS", 9): "Block",
    ("POWERS", 10): "Dodge",
    ("POWERS", 13): "Slowed",
    ("POWERS", 14): "Afraid",
    ("QUESTS", 153): "Level up!",
    ("DIALOG", 161): "<font color=\"^s\">^s</font> sold for ^d gold",
    # Toggles, the quest notices and a won trophy's title.
    ("COMMON", 13): "On",
    ("COMMON", 14): "Off",
    ("COMMON", 53): "Quest started",
    ("COMMON", 55): "Quest updated",
    ("COMMON", 56): "Quest completed",
    ("COMMON", 57): "Quest failed",
    ("COMMON", 189): "Trophy won",
    # The about screen: %s takes the version.
    ("QUESTS", 151): "Mirefall<br>Version %s<br><br>Made with care for the marsh folk.",
    # Class selection: the titles and descriptions of the three classes.
    ("QUESTS", 181): "Warrior",
    ("QUESTS", 182): "Rogue",
    ("QUESTS", 183): "Mage",
    ("QUESTS", 285): "A knight in heavy armor. Strong blows and a thick hide keep the marsh at bay.",
    ("QUESTS", 286): "A quick blade from the shadows. Strikes often and slips away from harm.",
    ("QUESTS", 287): "A scholar of the elements. Calls fire and storm upon whole packs of foes.",
    # The music controls.
    ("QUESTS", 359): "All songs",
    ("QUESTS", 360): "Now playing",
    ("QUESTS", 361): "Stopped",
    # The merchant and the inventory.
    ("MENU", 153): "Buy",
    ("MENU", 157): "Sell",
    ("MENU", 166): "Locked",
    ("MENU", 167): "Equip",
    ("MENU", 168): "Equipped",
    ("MENU", 299): "No quests yet. Talk to the villagers to find work.",
    ("MENU", 306): "Opens at level ^d",
    ("MENU", 314): "Potions: ^d",
    ("MENU", 315): "Empty",
    ("MENU", 316): "Armor",
    ("MENU", 317): "Main hand",
    ("MENU", 318): "Off hand",
    ("MENU", 319): "Boots",
    ("MENU", 320): "Gloves",
    ("MENU", 321): "Ring",
    ("MENU", 322): "Amulet",
    ("MENU", 323): "Belt",
    ("MENU", 324): "Helmet",
    ("MENU", 325): "Valuables",
    ("QUESTS", 351): "Valuables",
    ("QUESTS", 352): "Potions ^d / ^d",
    # The first level's items, in each language; they have no qualifier.
    ("ITEMS", 10): {"en": "^d gold coins", "fr": "^d pieces d'or", "de": "^d Goldmuenzen",
                    "it": "^d monete d'oro", "es": "^d monedas de oro"},
    ("ITEMS", 11): {"en": "Healing potion", "fr": "Potion de soin", "de": "Heiltrank",
                    "it": "Pozione curativa", "es": "Pocion curativa"},
    ("ITEMS", 12): {"en": "Short sword", "fr": "Epee courte", "de": "Kurzschwert",
                    "it": "Spada corta", "es": "Espada corta"},
    ("ITEMS", 13): {"en": "Iron helmet", "fr": "Casque de fer", "de": "Eisenhelm",
                    "it": "Elmo di ferro", "es": "Casco de hierro"},
    ("ITEMS", 14): {"en": "Mail armour", "fr": "Cotte de mailles", "de": "Kettenhemd",
                    "it": "Cotta di maglia", "es": "Cota de malla"},
    ("ITEMS", 15): {"en": "Rogue's hood", "fr": "Capuche de voleur", "de": "Schurkenkapuze",
                    "it": "Cappuccio da ladro", "es": "Capucha de picaro"},
    ("ITEMS", 16): {"en": "Leather jerkin", "fr": "Pourpoint de cuir", "de": "Lederwams",
                    "it": "Farsetto di cuoio", "es": "Jubon de cuero"},
    ("ITEMS", 17): {"en": "Pointed hat", "fr": "Chapeau pointu", "de": "Spitzhut",
                    "it": "Cappello a punta", "es": "Sombrero puntiagudo"},
    ("ITEMS", 18): {"en": "Apprentice's robe", "fr": "Robe d'apprenti", "de": "Lehrlingsrobe",
                    "it": "Veste da apprendista", "es": "Tunica de aprendiz"},
    # The first level's quest and dialogues.
    ("QUESTS", 20): "Grunts at the Gate",
    ("QUESTS", 21): "Grunts have come down from the hills. Drive every one of them off, then come back to me.",
    ("QUESTS", 22): "Kill the grunts east of the village, then return to Elder Maud.",
    ("DIALOG", 30): "Thank the marsh you came! Grunts have taken the fields east of the wall.",
    ("DIALOG", 31): "Drive them off and I will reward you well.",
    ("DIALOG", 32): "The fields are safe again. Take this, with my thanks.",
    ("DIALOG", 33): "Hello, hero! I am your faery. I will stay at your side and help you fight.",
    ("DIALOG", 40): "Elder Maud",
    ("DIALOG", 41): "Faery",
    ("DIALOG", 42): "Grunt",
    ("DIALOG", 43): "Brute",
    ("DIALOG", 44): "Bog Troll",
    ("DIALOG", 45): "Marsh Wolf",
    # Tutorials of the character screens.
    ("LEVELS", 28): "Here you see your hero's strength. Tap a page above to see more.",
    ("LEVELS", 29): "Spend stat points with the + buttons as you gain levels.",
    ("LEVELS", 34): "These are your skills. Each level gives you points to learn them.",
    ("LEVELS", 35): "Tap a skill to read about it.",
    ("LEVELS", 36): "Tap + to learn a skill or make it stronger.",
    ("LEVELS", 37): "Drag a skill onto a slot to use it in a fight.",
    ("LEVELS", 38): "Locked skills open at higher levels.",
    ("LEVELS", 43): "This is your bag. What you find goes here.",
    ("LEVELS", 44): "Tap the arrows to choose the kind of item.",
    ("LEVELS", 45): "Swipe the list to look through your items.",
    ("LEVELS", 46): "Tap Equip to wear the item you have chosen.",
    ("LEVELS", 47): "Sell items you do not need for gold.",
    ("LEVELS", 48): "Your hero shows what it wears.",
    ("LEVELS", 49): "Your faery fights beside you.",
    ("LEVELS", 50): "Tap a faery to choose your companion.",
    ("LEVELS", 51): "A faery grows stronger with you.",
    ("LEVELS", 53): "This is your hero's book.",
    ("LEVELS", 54): "Character: your hero's strength and stats.",
    ("LEVELS", 55): "Inventory: the things you carry.",
    ("LEVELS", 56): "Skills: what your hero can learn.",
    ("LEVELS", 57): "Faery: your companion.",
    ("LEVELS", 58): "Quests: the work you have taken on.",
    ("LEVELS", 59): "Tap the cross to go back to the game.",
}

# The loading screen's hints: one per HintPages row.
HINTS = [
    "Tap an enemy to attack it.",
    "Drink a potion when your health runs low.",
    "Your faery follows you and fights at your side.",
    "Open chests to find gold and gear.",
    "Talk to villagers to find quests.",
    "Spend skill points to learn new skills.",
]

# The trophies by the number the game awards them by; their names and descriptions lie at
# entries 300 + 2 n and 301 + 2 n of the TROPHY sheet, where the TrophyTable rows of the
# sample (first_level_rows.py) name them.
TROPHIES = [("Seasoned", "Reach level 10."), ("Veteran", "Reach level 20."), ("Champion", "Reach level 30."),
            ("Hero", "Reach level 40."), ("Legend", "Reach level 50."),
            ("Hard Hitter", "Land a blow of 50 damage."), ("Crusher", "Land a blow of 100 damage."),
            ("Titan", "Land a blow of 150 damage."), ("Giant Slayer", "Land a blow of 200 damage."),
            ("One Blow", "Defeat an unhurt enemy in one blow."),
            ("Warrior's End", "Finish the tale as a warrior."), ("Rogue's End", "Finish the tale as a rogue."),
            ("Mage's End", "Finish the tale as a mage."),
            ("Purse", "Hold more than 9,999 gold."), ("Hoard", "Hold more than 99,999 gold."),
            ("Treasury", "Hold more than 999,999 gold."), ("Hero of the Marsh", "Complete every quest."),
            ("First Faery", "A faery joins you."), ("Second Faery", "A second faery joins you."),
            ("Third Faery", "A third faery joins you."), ("Fourth Faery", "A fourth faery joins you."),
            ("Faery Friend", "Raise every faery a level."), ("Unbroken", "Finish the tale without dying."),
            ("Peacemaker", "Cross a road without a kill."), ("Spellbound", "Cross a road killing by spells alone."),
            ("Blademaster", "Cross a road killing by blade alone."), ("Master", "Raise a skill to level 10."),
            ("Outfitted", "Fill every equipment slot."), ("Enchanted", "Wear only enchanted gear."),
            ("Twice Enchanted", "Wear gear of two powers each."), ("Spellwoven", "Wear gear of four powers each."),
            ("Thamos Village", "Reach Thamos Village."), ("Plenko's Domain", "Reach Plenko's Domain."),
            ("Davodi Town", "Reach Davodi Town."), ("Gothicus", "Reach Gothicus.")]
for _number, (_name, _desc) in enumerate(TROPHIES):
    TEXTS[("TROPHY", 300 + 2 * _number)] = _name
    TEXTS[("TROPHY", 301 + 2 * _number)] = _desc

OPTIONS = [("Sound effects", ["Off", "Low", "Medium", "High", "Full"]),
           ("Music", ["Off", "Low", "Medium", "High", "Full"]),
           ("Display", ["Sliding skills", "Tapped skills", "Left, sliding", "Left, tapped"]),
           ("Turn with the phone", ["Off", "On"]),
           ("Language", ["English", "Francais", "Deutsch", "Italiano", "Japanese", "Espanol"]),
           ("Movement pad", ["Off", "On"])]

PLACES = ["Davodi Village", "The Sunken Road", "Old Mill", "Reed Marsh", "Grey Hills", "Watch Tower",
          "Mire Caves", "Drowned Chapel", "Black Fen", "Keep of Thorns"]

# The skill tree names its texts by symbol ("GAMEPLAYMENUS_skill<number>_<name, desc or
# level>_<class>"): the sheet MENU is named GAMEPLAYMENUS in the languages table, and its
# entries from 400 hold the symbols of the two skills of every class.
SHEETS = {"MENU": "GAMEPLAYMENUS"}
SKILLS = {"warrior": [("Crushing Blow", "A heavy blow at one foe.", "Hits one foe with full force."),
                      ("Whirlwind", "Your blade sweeps around you.", "Strikes every foe around you.")],
          "rogue": [("Backstab", "A quick stab at one foe.", "Stabs one foe where it hurts."),
                    ("Smoke Burst", "A burst of smoke and blades.", "Strikes every foe around you.")],
          "mage": [("Staff Strike", "A charged blow of the staff.", "Shocks one foe with the staff."),
                   ("Frost Nova", "A ring of frost bursts from you.", "Strikes every foe around you.")]}
_entry = 400
for _class, _skills in sorted(SKILLS.items()):
    for _number, _texts in enumerate(_skills, 1):
        for _what, _text in zip(("name", "desc", "level"), _texts):
            TEXTS[("MENU", _entry)] = {"sym": "GAMEPLAYMENUS_skill%02d_%s_%s" % (_number, _what, _class), "en": _text}
            _entry += 1
# The merchant's refusals, which its confirmation box shows by symbol.
for _symbol, _text in (("GAMEPLAYMENUS_TRANSACTION_INSUFFICIENT_GOLD", "You have too little gold."),
                       ("GAMEPLAYMENUS_INVENTORY_FULL", "Your bag is full.")):
    TEXTS[("MENU", _entry)] = {"sym": _symbol, "en": _text}
    _entry += 1

TEXTS_OF = {}
for _row, _hint in enumerate(HINTS):
    TEXTS_OF[("HintPages", _row, "hintStringId")] = _hint
    TEXTS_OF[("HelpPages", _row, "helpValueB")] = _hint
for _row, (_label, _choices) in enumerate(OPTIONS):
    TEXTS_OF[("GameOptionTable", _row, "labelStringId")] = _label
    TEXTS_OF[("GameOptionTable", _row, "firstChoiceStringId")] = _choices
for _row, _place in enumerate(PLACES):
    TEXTS_OF[("LevelList", _row, "descStringId")] = _place
    TEXTS_OF[("LevelList", _row, "consoleNameStringId")] = _place
    TEXTS_OF[("LevelList", _row, "buttonStringId")] = _place
for _row in range(4):
    TEXTS_OF[("WorldMap", _row, "nameStringId")] = PLACES[_row]
