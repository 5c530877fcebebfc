# Install rules and packaging (filled in by the release work).
