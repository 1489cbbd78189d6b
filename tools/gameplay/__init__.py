"""The GamePlay map, written by tools/gen_gameplay.py as one scene file.

Each module adds one layer of the map and owns it:

    world.py   the ground, roads, buildings, trees, fences, the closed edge, the stations' and
               depot's buildings, coins, obstacles, the trolley and its cargo markers, the start
               points. Returns the objects and a `Layout` that the other layers place things by.
    trucks.py  the four truck templates (assets/templates/Truck0..3.json, garage order).
    hud.py     the play screen (Canvas), the GameController, the PlayerSpawner wiring, the
               station volumes with their FuelRepairManager, the minimap.
    tasks.py   the task points (`_allPointsPrefeb`): start volumes, paths, gates, complete points.
    levels.py  the twelve levels (a LevelManager with the level table) and their panels.

A layer reads only the Layout and the names other layers promise in their docstrings, so each
can be regenerated and changed on its own. The output is deterministic.
"""
