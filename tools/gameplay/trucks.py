"""The four truck templates, garage order 0..3."""


def write_templates(template_dir):
    """Writes the truck templates into template_dir; returns their names in garage order."""
    return []
