"""What the world layer tells the other layers about the map: where its roads, stations, yard,
depot and start points are. Coordinates are metres, X east, Z north, Y up (ground height from
`ground_height`)."""
from dataclasses import dataclass, field


@dataclass
class Road:
    name: str                 # "ring", "highway", "town-3", "hill", "dirt", ...
    kind: str                 # "town", "ring", "highway", "hill", "dirt", "yard"
    points: list              # [(x, z), ...] along the centre line, about every 4 m
    width: float


@dataclass
class Layout:
    roads: list = field(default_factory=list)          # [Road]
    fuel_stations: list = field(default_factory=list)  # [(x, z, heading_deg)] where a truck stops to fill
    repair_stations: list = field(default_factory=list)
    spawn_points: list = field(default_factory=list)   # [(x, z, heading_deg)] near the depot
    yard: tuple = (0.0, 0.0)                            # centre of the industrial yard
    depot: tuple = (0.0, 0.0)
    size: float = 1500.0                                # the map is [-size/2, size/2] on X and Z
    ground_height: object = None                        # callable (x, z) -> y; None means flat 0
    extra: dict = field(default_factory=dict)           # anything else a layer wants to share

    def height(self, x, z):
        return 0.0 if self.ground_height is None else self.ground_height(x, z)
