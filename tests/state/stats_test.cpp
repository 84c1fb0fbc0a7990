// Placeholder until the statistics tests land.
