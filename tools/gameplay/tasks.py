"""The task points of the map."""


def build(layout):
    return []
