# Checks the example's PNG as a reader meets it: a file of some size that
# matplotlib decodes into an image of the size the script draws.
import sys
from pathlib import Path

import matplotlib.image

path = Path(sys.argv[1])
size = path.stat().st_size
assert size > 20_000, f"{path}: {size} bytes, too small for the plot"
image = matplotlib.image.imread(path)
assert image.shape[:2] == (900, 1500), f"{path}: {image.shape}"
assert image.std() > 0.05, f"{path}: an image of one colour"
print(f"{path}: {size} bytes, {image.shape[1]}x{image.shape[0]} pixels")
