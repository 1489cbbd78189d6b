"""The play screen and the play-scene controller."""


def build(layout, truck_templates):
    return []
