"""Level scripts for the host's actor and door commands, written with the independent
level-script writer: actor_pyscripts.bin and actor_pyscriptnames.bin in the output folder."""
import os
import sys

sys.path.insert(0, os.path.join(sys.argv[2], "tools", "levelscripts"))
import levelscripts as ls  # noqa: E402

SCRIPTS = [
    # Opens the gate and waits for it, then closes it without waiting.
    ("GateCycle", [ls.command("OpenDoor", "Gate", True), ls.command("CloseDoor", "Gate", False),
                   ls.command("Wait", 0)]),
    # Closes the gate and waits until it no longer reports open.
    ("CloseGate", [ls.command("CloseDoor", "Gate", True), ls.command("Wait", 0)]),
    # A wait on an object that is not a door, and on no object at all, holds nothing.
    ("NotADoor", [ls.command("OpenDoor", "Hero", True), ls.command("CloseDoor", "Nobody", True),
                  ls.command("Wait", 0)]),
    ("Master", [ls.command("SetActorMaster", True, "Hero", False, "Minion"), ls.command("Wait", 0)]),
    ("MasterMissing", [ls.command("SetActorMaster", True, "Nobody", True, "Minion"), ls.command("Wait", 0)]),
    ("Hook", [ls.command("AIEnableTimer", True), ls.command("AISetHP", 50), ls.command("AIResetTimer"),
              ls.command("AIChangeScript", "Boss", ""), ls.command("Wait", 0)]),
    ("HookLowers", [ls.command("AISetHP", 20), ls.command("Wait", 0)]),
    ("Anim", [ls.command("PlayActorAnim", 4, 5, 1, "Hero", True), ls.command("Wait", 0)]),
    # A cutscene: the hero walks to the gate (not waited for), plays its animation and opens
    # the gate, waiting for both.
    ("Cutscene", [ls.command("MoveActor", "Gate", False, "Hero", False),
                  ls.command("PlayActorAnim", 4, 5, 1, "Hero", True), ls.command("OpenDoor", "Gate", True),
                  ls.command("Wait", 0)]),
]


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "actor_pyscripts.bin"), "wb") as f:
        f.write(ls.script_file([c for _, c in SCRIPTS]))
    with open(os.path.join(out, "actor_pyscriptnames.bin"), "wb") as f:
        f.write(ls.names_file([n for n, _ in SCRIPTS]))


if __name__ == "__main__":
    main()
