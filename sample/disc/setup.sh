#!/bin/sh
# The disc's optional setup program. The install menu offers it after an installation and
# starts it in the disc folder without waiting; this sample has nothing to set up.
echo "kagero_ex sample setup: nothing more is needed to run the game on this system."
