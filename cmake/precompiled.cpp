// The target that builds the precompiled header every other target reuses; it has no code of its own.
