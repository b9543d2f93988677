// The unit that makes the standard headers precompiled once for every library of the tree.
