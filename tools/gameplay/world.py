"""The world layer: ground, roads, buildings, nature, stations' buildings, coins, obstacles,
trolley and cargo markers, start points."""
from .layout import Layout


def build():
    """Returns (objects, layout)."""
    return [], Layout()
