"""The character screens of the main menu movie (the sheets, inventory, faery, quest log, skill
tree and their tutorials) and the merchant of the second movie.

The character menu frame holds the tabs along the top; each tab clears the pages above the
frame ("PopAllAbove") and pushes its page, so a page lies under the tab bar, over the frame.
Property displays follow the game's convention: a clip whose name holds "cp" and whose text
after the first '_' is a character property, with a child "value" ("cpp_" shows a percentage,
"cpb_" a bonus, "cpi_" a frame)."""
from .. import macros
from ..macros import Binary, Member, root
from ..text import ALIGN_CENTER, ALIGN_RIGHT
from . import look
from .builder import BUTTON_LABELS, Node, alpha, fs, seq

TOP = 48          # below the tab bar of the character menu frame

TABS = [("btnCharacterSheet", "Character", "menu_CharacterSheet"),
        ("btn_TAB_INVENTORY", "Inventory", "menu_InventorySheetMain"),
        ("btnSkillTreeTab", "Skills", "menu_SkillTreeSheet"),
        ("btn_TAB_FAERY", "Faery", "menu_FaerySheet"),
        ("btn_TAB_QUESTS", "Quests", "menu_QuestLogSheet")]


def open_page(menu, above="menu_CharacterMenu"):
    return seq(fs("PopAllAbove", above), fs("PushMenu", menu))


def page(b, name, kids, x=0, w=480):
    """A page of the character menu: a panel under the tab bar."""
    return b.menu(name, kids, panel=(x + 6, TOP + 2, w - 12, 320 - TOP - 8))


def menu_CharacterMenu(b):
    kids = [Node(b.gradient(480, 320, [(0, (14, 20, 40)), (255, (26, 34, 60))]), key="back"),
            Node(b.box(480, 44, (10, 14, 30, 255), look.PANEL_EDGE, 0, 1), key="tabbar")]
    for i, (name, text, menu) in enumerate(TABS):
        labels = BUTTON_LABELS + (("highlight",) if name.startswith("btnC") or name.startswith("btnS") else ())
        kids.append(b.button(name, 6 + i * 86, 6, 82, 32, text, open_page(menu), labels=labels))
    kids.append(b.button("btn_MENU_CLOSE", 438, 6, 36, 32, "\u00d7", fs("PopAllMenu")))
    kids.append(Node(b.text(480, 20, look.BODY, "Choose a page above", look.TEXT_DIM, ALIGN_CENTER),
                     x=0, y=170, key="hint"))
    return b.menu("menu_CharacterMenu", kids)


def prop(b, name, caption, x, y, value="0", w=180):
    """A caption and a property display clip `name` with its "value" text."""
    return [Node(b.text(w - 60, 18, look.BODY, caption, look.TEXT_DIM), x=x, y=y, key="cap_" + name),
            b.text_clip(name, x + w - 60, y, 56, value, look.BODY, look.TEXT, ALIGN_RIGHT,
                        field="value")]


SHEETS = {
    "menu_CharacterSheetStats": [("cpb_Stat_Strength", "Strength", "Str"),
                                 ("cpb_Stat_Dexterity", "Dexterity", "Dex"),
                                 ("cpb_Stat_Endurance", "Endurance", "End"),
                                 ("cpb_Stat_Energy", "Energy", "Eng")],
    "menu_CharacterSheetOffense": [("cp_Rating_Attack", "Attack rating"),
                                   ("cp_Damage_Min_Main_Hand", "Damage, least"),
                                   ("cp_Damage_Max_Main_Hand", "Damage, most"),
                                   ("cpp_Menu_Average_Melee_To_Hit", "Chance to hit"),
                                   ("cpp_Rating_Critical", "Critical chance")],
    "menu_CharacterSheetDefense": [("cp_Rating_Defense", "Defense rating"),
                                   ("cp_Physical_Armor", "Armor"),
                                   ("cp_Magical_Armor", "Magic armor"),
                                   ("cpp_Rating_Dodge", "Dodge"),
                                   ("cpp_Rating_Block", "Block")],
    "menu_CharacterSheetMagic": [("cp_Spell_Rating_Attack", "Spell rating"),
                                 ("cpp_Spell_Rating_Critical", "Spell critical"),
                                 ("cp_Resistance_Fire", "Fire resistance"),
                                 ("cp_Resistance_Water", "Water resistance"),
                                 ("cp_Resistance_Lightning", "Lightning resistance")],
    "menu_CharacterSheetRecovery": [("cp_Regen_HP", "Health regeneration"),
                                    ("cp_Regen_MP", "Mana regeneration"),
                                    ("cp_Potion_HP_Modifier", "Health potions"),
                                    ("cp_Potion_MP_Modifier", "Mana potions"),
                                    ("cpp_Leech_HP", "Life leech")],
}
SUB_TABS = [("btn_SHEET_STATS", "Stats", "menu_CharacterSheetStats"),
            ("btn_SHEET_OFFENSE", "Offense", "menu_CharacterSheetOffense"),
            ("btn_SHEET_DEFENSE", "Defense", "menu_CharacterSheetDefense"),
            ("btn_SHEET_MAGIC", "Magic", "menu_CharacterSheetMagic"),
            ("btn_SHEET_RECOVERY", "Recovery", "menu_CharacterSheetRecovery")]
MAIN_PROPS = [("cp_Level", "Level", "1"), ("cp_XP", "Experience", "0"), ("cp_Max_XP", "Next level", "100"),
              ("cp_HP", "Health", "120"), ("cp_Max_HP", "Most health", "120"),
              ("cp_MP", "Mana", "40"), ("cp_Max_MP", "Most mana", "40"),
              ("cp_Stat_Points", "Stat points", "0"), ("cp_Skill_Points", "Skill points", "0")]
# The main sheet's rows, the kill count last, all within the panel.
MAIN_ROW_Y, MAIN_ROW_PITCH = TOP + 34, 22


ENTRY_STATES = [("deactivated", (30, 44, 74, 255)), ("activated", (70, 60, 30, 255)), ("locked", (50, 30, 34, 255))]


def menu_CharacterSheet(b):
    kids = [Node(b.text(180, 24, look.TITLE, "Character", look.GOLD, bold=True), x=18, y=TOP + 8, key="t")]
    for i, (name, caption, value) in enumerate(MAIN_PROPS):
        kids += prop(b, name, caption, 18, MAIN_ROW_Y + i * MAIN_ROW_PITCH, value)
    for i, (name, text, menu) in enumerate(SUB_TABS):
        kids.append(b.button(name, 214 + i * 52, TOP + 8, 50, 28, text, open_page(menu, "menu_CharacterSheet"),
                             px=look.BODY))
    kids += character_sheet_extras(b)
    return b.menu("menu_CharacterSheet", kids, panel=(6, TOP + 2, 468, 320 - TOP - 8))


def sub_sheet(b, name, rows):
    kids = []
    for i, row in enumerate(rows):
        kids += prop(b, row[0], row[1], 222, TOP + 48 + i * 34, "0", w=170 if len(row) > 2 else 240)
        if len(row) > 2:
            kids.append(b.button("btn_ASSIGN_" + row[2].upper(), 420, TOP + 42 + i * 34, 40, 28, "+",
                                 fs("AssignPoint", row[2])))
    if name == "menu_CharacterSheetStats":
        kids += prop(b, "cp_Stat_Points", "Points to spend", 222, TOP + 48 + 4 * 34 + 8, "0", w=170)
        kids += stats_sheet_extras(b)
    return b.menu(name, kids, panel=(210, TOP + 40, 258, 320 - TOP - 54))


def tutorial(b, name, pages, x=90, y=70):
    """A tutorial: one frame per page, a text and a next button; the game turns the pages.
    While it shows, a clear touch area over the whole screen ("btn_modal", below the box) takes
    every tap beside the box: the menu under it waits until the last page is read."""
    tints = [(24, 40, 70, 245), (30, 36, 66, 245)]
    boxes = [b.box(300, 170, tints[i % 2], look.GOLD, 10, 2) for i in range(pages)]
    modal = Node(b.sprite([Node(b.box(480, 320, (0, 0, 0, 0)), key="area")], [(lb, 1) for lb in BUTTON_LABELS]),
                 "btn_modal", -x, -y)
    kids = [modal, Node(boxes[0], key="box"),
            Node(b.text(300, 24, look.TITLE, "Tip", look.GOLD, ALIGN_CENTER, True), x=0, y=10, key="t"),
            Node(b.text(270, 90, look.BODY, "Tap Next to read on.", look.TEXT, ALIGN_CENTER, multiline=True),
                 "text", 15, 44),
            b.button("btn_next", 230, 126, 56, 30, "Next", None), b.flush_marker()]
    d = b.sprite(kids, [(i, 1) for i in range(pages)], anim=lambda si, k, n: {"box": {"char": boxes[si]}})
    return Node(d, name, x, y)


def faery_sheet(b):
    faeries = ["Ember", "Frost", "Gale", "Shade"]

    def on_push(f):
        # Locked faeries show disabled, the active one activated. Faery numbers count from 1.
        for i in range(4):
            btn = Member(Reg(f), "btn_FAERY_%d" % (i + 1))
            macros.fscommand(f, "GetIsFaeryUnlocked", str(i + 1))
            macros.if_(f, macros.Not(root("retval")),
                       lambda f, btn=btn: macros.goto_and_play(f, btn, "disabled"))
        macros.fscommand(f, "GetActiveFaery")
        for i in range(4):
            btn = Member(Reg(f), "btn_FAERY_%d" % (i + 1))
            macros.if_(f, Binary("==", root("retval"), i + 1),
                       lambda f, btn=btn: macros.goto_and_play(f, btn, "activated"))

    def Reg(f):
        return macros.Reg(f.reg("this"))

    kids = [Node(b.text(300, 24, look.TITLE, "Faery companions", look.GOLD, bold=True), x=24, y=TOP + 10, key="t")]
    for i, name in enumerate(faeries):
        kids.append(b.button("btn_FAERY_%d" % (i + 1), 30 + i * 108, TOP + 60, 96, 120, name,
                             fs("SetActiveFaery", i + 1),
                             extra=[Node(b.disc(18, [(230, 120, 60), (120, 190, 240), (150, 220, 150),
                                                     (170, 120, 210)][i], look.TEXT), x=30, y=8,
                                         key="orb")]))
    kids.append(Node(b.text(420, 40, look.BODY, "Tap a faery to take her along. She answers the spell button.",
                            look.TEXT_DIM, ALIGN_CENTER, multiline=True), x=30, y=TOP + 200, key="hint"))
    return b.menu("menu_FaerySheet", kids, panel=(6, TOP + 2, 468, 320 - TOP - 8), on_push=on_push)


SLOTS = [("torso", "Torso"), ("main_hand", "Main hand"), ("off_hand", "Off hand"), ("feet", "Feet"),
         ("hands", "Hands"), ("ring1", "Ring"), ("ring2", "Ring"), ("waist", "Waist"), ("head", "Head")]
CATEGORY_FRAMES = ["Torso", "MainHand", "OffHand", "Feet", "Hands", "Ring1", "Ring2", "Waist", "Head",
                   "Potions"]
POWERS = ["none", "common", "magic", "rare", "epic"]
POWER_COLOURS = [(50, 56, 70), (120, 120, 120), (70, 110, 200), (200, 170, 60), (170, 80, 200)]


def inventory_main(b):
    kids = [Node(b.box(150, 220, (8, 12, 26, 255), look.PANEL_EDGE, 8), x=165, y=TOP + 14, key="pane_bk"),
            Node(b.box(140, 210, (0, 0, 0, 0)), "avatarpane", 170, TOP + 19),
            Node(b.text(90, 18, look.BODY, "Gold", look.TEXT_DIM), x=330, y=TOP + 232, key="gold_cap"),
            b.text_clip("player_gold", 380, TOP + 232, 80, "0", look.BODY, look.GOLD, ALIGN_RIGHT, field="value")]
    left = SLOTS[:5]
    right = SLOTS[5:]
    for col, group in ((0, left), (1, right)):
        for i, (slot, caption) in enumerate(group):
            x = 16 if col == 0 else 326
            y = TOP + 14 + i * 44
            kids.append(b.button("btn_" + slot, x, y, 138, 38, caption,
                                 seq(fs("SetInvCat", slot), fs("PushMenu", "menu_InventorySheetDetails")),
                                 px=look.BODY,
                                 extra=[b.icons("btfill", POWERS, 8, 30, 4, 4, colors=POWER_COLOURS,
                                                marks=[""] * len(POWERS))]))
    kids.append(b.button("btn_potions", 326, TOP + 190, 138, 32, "Potions 0", None, px=look.BODY))
    kids.append(b.button("btn_AUTOEQUIP", 16, TOP + 232, 138, 30, "Equip best", fs("AutoEquipSlot", "ALL"),
                         px=look.BODY))
    def on_push(f):
        # A two-handed weapon leaves no hand free for the off-hand slot.
        off = Member(macros.Reg(f.reg("this")), "btn_off_hand")
        macros.if_(f, Binary("==", root("IsATwoHandedEquipped"), 1),
                   lambda f: macros.goto_and_play(f, off, "disabled"),
                   lambda f: macros.goto_and_play(f, off, "idle"))
    return b.menu("menu_InventorySheetMain", kids, panel=(6, TOP + 2, 468, 320 - TOP - 8), on_push=on_push)


def list_entry(b, name, y, text, selected=False):
    """A list row; the selected one is ringed in gold (and hides with its row)."""
    backs = {lb: b.box(196, 24, c, look.PLATE_EDGE, 4) for lb, c in ENTRY_STATES}
    ring = [Node(b.box(200, 28, None, look.GOLD, 6, 2), x=-2, y=-2, key="ring")] if selected else []
    kids = ring + [Node(backs["deactivated"], key="bk"),
                   Node(b.text(150, 18, look.BODY, text, look.TEXT), "text", 6, 3),
                   b.text_clip("multiplier", 160, 3, 28, "", look.BODY, look.GOLD, ALIGN_RIGHT, field="value"),
                   b.clip("new_item", [Node(b.disc(4, look.GOLD), key="dot")], ("activated", "deactivated", "locked"),
                          186, 2, anim=lambda lb, k, n: {"dot": {"cx": alpha({"activated": 1.0, "deactivated": 0.0,
                                                                              "locked": 0.35}[lb])}})]
    # The row's state: the seller's equipped entry, an item the player can use, one it cannot.
    return Node(b.sprite(kids, [(lb, 1) for lb, _ in ENTRY_STATES], anim=lambda lb, k, n: {"bk": {"char": backs[lb]}}),
                name, 0, y)


ROW_PITCH = 32
SCROLL_FRAMES = 5


def item_list(b, x, y, rows=6, texts=None):
    """list: the item list of the inventory details and the merchant's pages, whose selected
    row stays in the middle. Of the entries entry00.., the centre one (entry02 of six) shows
    the selection over the middle place; the entries before it lie in "list_upper" and those
    after it in "list_lower", the ones next to the centre hidden under it (the game gives
    them the selected item too). The game fills the entries for the new selection at once
    and plays "scroll_up" (one row on) or "scroll_down" (one row back) on both halves: each
    starts one row away from its resting place, where the rows were before, and slides back,
    so the rows move past the centre. The scroll buttons btn_PrevEntry and btn_NextEntry
    step one row back and on."""
    texts = texts or ["Leather jerkin", "Chain shirt", "Chain shirt", "Chain shirt", "Bronze plate", ""]
    centre = (rows - 2) // 2
    shown = rows - 2

    def place(position):
        return 30 + (position + centre - 1) * ROW_PITCH

    def entry(i, position):
        return list_entry(b, "entry%02d" % i, place(position), texts[i] if i < len(texts) else "", i == centre)

    def half(name, entries):
        keys = ["entry%02d" % i for i, _ in entries]

        def slide(label, k, n):
            if label == "idle":
                return {}
            towards = 1 if label == "scroll_up" else -1
            return {key: {"dy": towards * ROW_PITCH * (n - 1 - k) // (n - 1)} for key in keys}
        kids = [entry(i, position) for i, position in entries]
        return Node(b.sprite(kids, [("idle", 1), ("scroll_up", SCROLL_FRAMES), ("scroll_down", SCROLL_FRAMES)],
                             slide), name)

    upper = half("list_upper", [(i, i - centre + 1) for i in range(centre)])
    lower = half("list_lower", [(i, i - centre - 1) for i in range(centre + 1, rows)])
    window = Node(b.box(200, shown * ROW_PITCH, (255, 255, 255)), x=-2, y=place(-centre + 1) - 4,
                  key="rows_mask", masks=2)
    kids = [window, upper, lower, entry(centre, 0),
            b.button("btn_PrevEntry", 70, 0, 56, 26, "\u25b2", None, px=look.BODY),
            b.button("btn_NextEntry", 70, place(shown - centre + 1) - 2, 56, 26, "\u25bc", None, px=look.BODY)]
    return Node(b.sprite(kids), "list", x, y)


def category_bar(b, y, prev=None, next_=None):
    def trio(name, x, d):
        return b.icons("btimg", CATEGORY_FRAMES, d, d, x, 2, marks=[c[:2] for c in CATEGORY_FRAMES])
    return [b.button("btn_left", 16, y, 40, 36, None, prev, extra=[trio("btimg", 6, 26)]),
            Node(b.sprite([trio("btimg", 0, 30)]), "current", 64, y + 2),
            b.button("btn_right", 104, y, 40, 36, None, next_, extra=[trio("btimg", 6, 26)]),
            b.text_clip("category_title", 150, y + 8, 100, "Torso", look.BUTTON, look.GOLD)]


def item_texts(b, x, y):
    return [b.text_clip("inventory item name", x, y, 200, "Chain shirt", look.BUTTON, look.GOLD, bold=True),
            b.text_clip("inventory item description", x, y + 20, 200, "Armor 12", look.BODY, look.TEXT,
                        lines=2),
            b.text_clip("equipped item name", x, y + 62, 200, "Leather jerkin", look.BUTTON, look.TEXT_DIM),
            b.text_clip("equipped item description", x, y + 82, 200, "Armor 6", look.BODY, look.TEXT_DIM,
                        lines=2)]


def inventory_details(b):
    kids = category_bar(b, TOP + 8, fs("PrevItemCat"), fs("NextItemCat"))
    kids.append(item_list(b, 16, TOP + 40, rows=6))
    kids += item_texts(b, 236, TOP + 54)
    kids += [Node(b.box(60, 80, (0, 0, 0, 0)), "avatarpane", 400, TOP + 8),
             b.button("btn_equip", 236, TOP + 180, 100, 32, "Equip", fs("EquipItem")),
             b.button("btn_GAMEPLAYMENUS_TRANSMUTE1", 344, TOP + 180, 110, 32, None, fs("TransmuteItem"),
                      extra=[Node(b.text(60, 18, look.BODY, "Sell", look.TEXT), x=8, y=7, key="cap"),
                             # The worth is the text field "value" itself.
                             Node(b.text(44, 18, look.BODY, "0", look.GOLD, ALIGN_RIGHT), "value", 60, 7)]),
             b.button("btn_scroll", 216, TOP + 40, 12, 200, None, None, radius=3),
             Node(b.text(40, 18, look.BODY, "Gold", look.TEXT_DIM), x=236, y=TOP + 232, key="gold_cap"),
             b.text_clip("player_gold", 280, TOP + 232, 80, "0", look.BODY, look.GOLD, ALIGN_RIGHT, field="value"),
             b.button("btn_back", 400, TOP + 226, 64, 28, "Back", seq(fs("PopAllAbove", "menu_CharacterMenu"),
                                                                    fs("PushMenu", "menu_InventorySheetMain")),
                      px=look.BODY),
             ]
    return b.menu("menu_InventorySheetDetails", kids, panel=(6, TOP + 2, 468, 320 - TOP - 8))


def quest_log(b):
    entries = [b.button("btn_entry%02d" % i, 0, 30 + i * 28, 190, 26,
                        ["The rising water", "A lantern in the reeds", "Ferryman's debt", "", "", "", ""][i], None,
                        px=look.BODY) for i in range(7)]
    inner = Node(b.box(196, 7 * 28 + 4, (255, 255, 255)), x=-2, y=28, key="rows_mask", masks=len(entries))
    lst = Node(b.sprite([inner] + entries, [("scroll_up", 3), ("scroll_down", 3)],
                        anim=lambda lb, k, n: {"btn_entry%02d" % i: {"dy": (2 - k) * (3 if lb == "scroll_down" else -3)}
                                               for i in range(7)}), "list", 16, TOP + 2)
    kids = [Node(b.box(200, 226, (255, 255, 255)), x=14, y=TOP + 14, key="panel_mask", masks=1),
            lst,
            b.button("btn_up", 216, TOP + 36, 36, 34, "\u25b2", None),
            b.button("btn_down", 216, TOP + 200, 36, 34, "\u25bc", None),
            b.text_clip("quest_description", 266, TOP + 36, 196, "Find the old lantern before the water "
                        "reaches the village. The ferryman saw a light in the reeds.", look.BODY, look.TEXT,
                        lines=8)]
    return b.menu("menu_QuestLogSheet", kids, panel=(6, TOP + 2, 468, 320 - TOP - 8))


CLASSES = ("warrior", "mage", "rogue")


def skill_tree(b, skill_icons):
    def skill_button(n, x, y):
        name = "btn_skill%02d_dragable" % n
        extra = [skill_icons(b, "btimg", 5, 5, 28),
                 b.text_clip("cnt", 22, 22, 14, "0", look.BODY, look.TEXT, field="value"),
                 Node(b.box(38, 38, (10, 10, 20, 150), None, 6), "untrained", 0, 0),
                 Node(b.box(38, 38, (0, 0, 0, 200), None, 6), "locked", 0, 0)]
        # The game numbers the buttons ("skillid", from 0) and selects the one rolled over.
        return b.button(name, x, y, 38, 38, None, None, extra=extra)

    buttons = [skill_button(n, 8 + ((n - 1) % 5) * 44, 6 + ((n - 1) // 5) * 48) for n in range(1, 16)]
    heads = [b.text(220, 20, look.BUTTON, c.capitalize() + " skills", look.GOLD, ALIGN_CENTER, True)
             for c in CLASSES]
    tree = Node(b.sprite([Node(heads[0], key="head", x=0, y=-20)] + buttons, [(c, 1) for c in CLASSES],
                         anim=lambda lb, k, n: {"head": {"char": heads[CLASSES.index(lb)]}}),
                "buttons", 14, TOP + 44)
    slots = []
    for i in range(3):
        slot = b.button("btn_activeskill%d_drop" % i, 276 + i * 50, TOP + 200, 42, 42, None, None,
                        extra=[b.icons("btimg", ["blank"] + [s for s in skill_names()], 32, 32, 5, 5,
                                       colors=[(40, 46, 64)] + [(120, 100, 60)] * 45,
                                       marks=[""] + [s[5:7] for s in skill_names()])])
        # A skill carried over a slot lights it; carried away, the light goes.
        slot.handlers.append(("", "OnDragNDropOver",
                              lambda f: macros.goto_and_play(f, macros.Reg(f.reg("this")), "focus_in")))
        slot.handlers.append(("", "OnDragNDropOut",
                              lambda f: macros.goto_and_play(f, macros.Reg(f.reg("this")), "focus_out")))
        slot.handlers.append(("", "OnDragNDropSucceed",
                              lambda f, i=i: macros.fscommand(f, "EquipSkill%d" % i,
                                                              Member(root("dropped_clip"), "skillid"))))
        slots.append(slot)
    texts = [b.text_clip("SKILL_NAME", 276, TOP + 10, 186, "Shield bash", look.BUTTON, look.GOLD, bold=True),
             b.text_clip("skill_description", 276, TOP + 32, 186, "Strikes with the shield and stuns.",
                         look.BODY, look.TEXT, lines=2),
             b.text_clip("current_skill_description", 276, TOP + 70, 186, "Now: stun 1 s", look.BODY,
                         look.TEXT_DIM),
             b.text_clip("next_skill_description", 276, TOP + 90, 186, "Next: stun 2 s", look.BODY,
                         look.TEXT_DIM),
             Node(b.text(186, 18, look.BODY, "Needs a skill point", (220, 120, 100)), "needs_points", 276,
                  TOP + 112),
             b.text_clip("unlocked_at", 276, TOP + 130, 186, "Unlocked at level 3", look.BODY, look.TEXT_DIM),
             Node(b.text(186, 18, look.BODY, "Highest level", look.GOLD), "max_level", 276, TOP + 148),
             b.button("btn_INCSKILL", 276, TOP + 166, 120, 28, "Learn",
                      lambda f: macros.fscommand(f, "IncSkill", root("selected_skillid")), px=look.BODY)]
    texts += prop(b, "cp_Skill_Points", "Skill points", 14, TOP + 206, w=150)
    kids = [tree] + slots + texts
    # The sheet opens with no skill selected: the texts show the first skill until one is.
    # Skill indices count from 0 (button btn_skill01 is skill 0), as the game numbers them on
    # every opening.
    return b.menu("menu_SkillTreeSheet", kids, panel=(6, TOP + 2, 468, 320 - TOP - 8),
                  on_push=fs("SetSelectedSkill"),
                  script=lambda a: [macros.set_member(a, macros.path("this.buttons.btn_skill%02d_dragable" % n),
                                                      "skillid", n - 1) for n in range(1, 16)])


def skill_names():
    from .manifest import SKILL_IMAGES
    return SKILL_IMAGES[1:]


def character_screens(b, skill_icons):
    screens = [menu_CharacterMenu(b), menu_CharacterSheet(b)]
    screens += [sub_sheet(b, name, rows) for name, rows in SHEETS.items()]
    screens += [inventory_main(b), inventory_details(b), faery_sheet(b), quest_log(b),
                skill_tree(b, skill_icons),
                tutorial(b, "menu_tutorialmenuintro", 7), tutorial(b, "menu_tutorial_chraracterpoints", 2),
                tutorial(b, "menu_tutorialfaery", 3), tutorial(b, "menu_tutorialinventory", 6),
                tutorial(b, "menu_tutorial_skillpoints", 5)]
    return screens


# ----------------------------------------------------------------------------------------
# The merchant (second movie)
# ----------------------------------------------------------------------------------------

def merchant(b):
    tabs = [("btn_MENU_BUY", "Buy", "menu_MerchantBuy"), ("btn_MENU_SELL", "Sell", "menu_MerchantSell")]
    kids = [Node(b.gradient(480, 320, [(0, (20, 18, 30)), (255, (40, 30, 30))]), key="back"),
            Node(b.box(480, 44, (14, 10, 16, 255), look.PANEL_EDGE, 0, 1), key="tabbar"),
            Node(b.text(200, 24, look.TITLE, "Merchant", look.GOLD, bold=True), x=200, y=12, key="t"),
            Node(b.text(40, 18, look.BODY, "Gold", look.TEXT_DIM), x=320, y=14, key="gc"),
            b.text_clip("Gold", 360, 14, 60, "250", look.BODY, look.GOLD, ALIGN_RIGHT, field="value"),
            b.button("btn_MENU_CLOSE", 438, 6, 36, 32, "\u00d7", fs("PopAllMenu"))]
    for i, (name, text, menu) in enumerate(tabs):
        kids.append(b.button(name, 6 + i * 90, 6, 84, 32, text,
                             seq(fs("PopAllAbove", "menu_Merchant"), fs("PushMenu", menu))))
    return b.menu("menu_Merchant", kids)


def merchant_page(b, name, verb):
    kids = category_bar(b, TOP + 8)
    kids.append(item_list(b, 16, TOP + 40, rows=6, texts=["Iron sword", "Oak shield", "Oak shield",
                                                          "Oak shield", "Health potion", "Mana potion"]))
    kids += item_texts(b, 236, TOP + 54)
    kids += [Node(b.box(60, 80, (0, 0, 0, 0)), "avatarpane", 400, TOP + 8),
             b.button("btn_transaction", 300, TOP + 190, 150, 34, None, None,
                      extra=[Node(b.text(70, 18, look.BUTTON, verb, look.TEXT), "text", 10, 8),
                             # The price is the text field "value" itself.
                             Node(b.text(56, 22, look.BUTTON, "0", look.GOLD, ALIGN_RIGHT), "value", 84, 8)])]
    return b.menu(name, kids, panel=(6, TOP + 2, 468, 320 - TOP - 8))


def merchant_screens(b):
    return [merchant(b), merchant_page(b, "menu_MerchantBuy", "Buy"), merchant_page(b, "menu_MerchantSell", "Sell")]


# ----------------------------------------------------------------------------------------
# The world map (second movie) and its level overlay (main menu movie)
# ----------------------------------------------------------------------------------------

# Locations in the order of the WorldMap table's rows, where they lie on the map, and the
# LevelList rows of the sample tables that each offers.
LOCATIONS = [("Catacombs", 150, 330, ["LevelList_0000", "LevelList_0001", "LevelList_0002"]),
             ("Village", 420, 180, ["LevelList_0003", "LevelList_0004"]),
             ("Marsh", 640, 420, ["LevelList_0005", "LevelList_0006", "LevelList_0007"]),
             ("Tower", 820, 140, ["LevelList_0008", "LevelList_0009"])]
MAP_W, MAP_H = 960, 560
LEVEL_BUTTONS = 3


def reeds():
    """A 32 x 32 tile of reeds: short light strokes at scattered places, see-through elsewhere."""
    import numpy as np
    tile = np.zeros((32, 32, 4), np.uint8)
    for i, (x, y) in enumerate([(3, 5), (11, 20), (19, 9), (26, 25), (7, 28), (23, 2), (15, 14)]):
        for k in range(5):
            tile[(y + k) % 32, (x + (k // 3)) % 32] = (120 + 10 * (i % 3), 150, 90, 120 - 15 * k)
    return tile


def world_map(b):
    def this(f):
        return macros.Reg(f.reg("this"))

    def choose(n, name, levels):
        def chosen(f):
            macros.fscommand(f, "SetMapLocSeen", str(n))
            macros.fscommand(f, "CenterClip", "menu_WorldMapNew.btn_" + name)
            for i in range(LEVEL_BUTTONS):
                row = levels[i] if i < len(levels) else ""
                macros.fscommand(f, "WM_setlevel", "menu_WorldMapNewHUD.btn_level%d|%s" % (i, row))
            macros.fscommand(f, "PushMenu", "menu_WorldMapNewHUD")

        def body(f):
            # A drag over the map ends on a button too: only a tap chooses.
            macros.if_(f, macros.Not(Binary("==", root("WorldMapDidDrag"), 1)), lambda f: (
                macros.fscommand(f, "IsMapLocLocked", str(n)),
                macros.if_(f, macros.Not(root("retval")), chosen)))
        return body

    def on_push(f):
        macros.fscommand(f, "CenterOn", "240|160")
        for n, (name, _, _, _) in enumerate(LOCATIONS):
            icon = Member(Member(Member(this(f), "btn_" + name), "building"), "btimg")
            macros.fscommand(f, "IsMapLocLocked", str(n))
            macros.if_(f, root("retval"), lambda f, icon=icon: macros.goto_and_play(f, icon, "locked"),
                       lambda f, icon=icon, n=n: (
                           macros.fscommand(f, "IsMapLocSeen", str(n)),
                           macros.if_(f, root("retval"),
                                      lambda f: macros.goto_and_play(f, icon, "seen"),
                                      lambda f: macros.goto_and_play(f, icon, "unlocked"))))
        # Centre on the location the game asked for, or on the whole map.
        for n, (name, _, _, _) in enumerate(LOCATIONS):
            macros.if_(f, Binary("==", Member(this(f), "WorldMapLocation"), n),
                       lambda f, name=name: macros.fscommand(f, "CenterClip", "menu_WorldMapNew.btn_" + name))

    land = [Node(b.gradient(MAP_W, MAP_H, [(0, (40, 62, 52)), (140, (30, 70, 64)), (255, (16, 40, 46))]),
                 key="land"),
            Node(b.bitmap_fill(MAP_W, MAP_H, reeds()), key="reeds"),
            Node(b.box(MAP_W, MAP_H, None, (40, 40, 60), 0, 24), key="edge", blend="multiply")]
    water = [((80, 400), 90), ((560, 460), 120), ((700, 300), 60), ((300, 120), 50)]
    for i, ((x, y), r) in enumerate(water):
        land.append(Node(b.disc(r, (16, 36, 60, 220)), x=x - r, y=y - r, key="water%d" % i))
    road = [(150, 330), (420, 180), (640, 420), (820, 140)]
    for i in range(len(road) - 1):
        (x0, y0), (x1, y1) = road[i], road[i + 1]
        land.append(Node(b.polygon([(x0, y0 - 2), (x1, y1 - 2), (x1, y1 + 2), (x0, y0 + 2)], (150, 130, 90)),
                         key="road%d" % i))
    places = []
    for n, (name, x, y, _) in enumerate(LOCATIONS):
        icon = b.icons("btimg", ["unlocked", "seen", "locked"], 44, 44, 0, 0,
                       colors=[(200, 160, 80), (120, 150, 170), (60, 60, 70)], marks=["!", "\u2713", "\u00d7"])
        building = Node(b.sprite([icon, b.text_clip("location", -28, 48, 100, name, look.BODY, look.TEXT,
                                                    ALIGN_CENTER, back=(10, 14, 30, 200))]),
                        "building", 8, 4)
        places.append(b.button("btn_" + name, x - 30, y - 26, 60, 72, None, choose(n, name, LOCATIONS[n][3]),
                               extra=[building], clear=True))
    node = b.menu("menu_WorldMapNew", land + places, on_push=on_push)
    return node


def world_map_overlay(b):
    def this(f):
        return macros.Reg(f.reg("this"))
    levels = [b.button("btn_level%d" % i, 298, 110 + i * 46, 164, 38, "Level %d" % (i + 1),
                       lambda f: macros.fscommand(f, "LoadLevel", Member(this(f), "levelfile")))
              for i in range(LEVEL_BUTTONS)]
    kids = [Node(b.box(196, 300, (0, 0, 0, 0)), "deadzone_panel", 282, 10),
            Node(b.text(180, 24, look.TITLE, "Travel", look.GOLD, ALIGN_CENTER, True), x=290, y=22, key="t"),
            Node(b.sprite([b.text_clip("desc", 0, 0, 170, "Choose where to go.", look.BODY, look.TEXT,
                                       ALIGN_CENTER, lines=2)]), "textboxes", 295, 56)]
    kids += levels
    kids.append(b.button("btn_back", 330, 260, 100, 32, "Back", fs("PopMenu")))
    return b.menu("menu_WorldMapNewHUD", kids, panel=(284, 12, 190, 296))


# ----------------------------------------------------------------------------------------
# Property displays of the other kinds (character sheets): a bare text field bound itself, a
# frame display ("cpi_": one frame per value) and a decoration whose name holds "cp" but that
# binds nothing (neither a text, nor a clip with "value", nor an "i" display).
# ----------------------------------------------------------------------------------------

def character_sheet_extras(b):
    # The tenth row, under the nine of MAIN_PROPS.
    y = MAIN_ROW_Y + len(MAIN_PROPS) * MAIN_ROW_PITCH
    return [Node(b.text(120, 18, look.BODY, "Foes defeated", look.TEXT_DIM), x=18, y=y, key="cap_kills"),
            Node(b.text(56, 18, look.BODY, "0", look.TEXT, ALIGN_RIGHT), "cp_KillCount", 142, y)]


def stats_sheet_extras(b):
    # Frame n lights n pips (frames are numbered, not labelled: the game goes to the value).
    dim, lit = b.box(8, 8, (40, 46, 64), look.PANEL_EDGE, 2), b.box(8, 8, look.GOLD, look.PANEL_EDGE, 2)
    kids = [Node(dim, key="pip%d" % i, x=i * 11) for i in range(5)]
    pips = Node(b.sprite(kids, [(n, 1) for n in range(6)],
                         anim=lambda n, k, count: {"pip%d" % i: {"char": lit if i < n else dim} for i in range(5)}),
                "cpi_Stat_Points", 392, TOP + 48 + 4 * 34 + 30)
    return [pips, Node(b.sprite([Node(b.box(40, 4, look.GOLD), key="bar")]), "cpx_Ornament", 222, TOP + 44)]
