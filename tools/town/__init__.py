"""Town art and map generator: tile sheets, level maps, patches, point tables, figures."""
