#pragma once
// Start-up refuses to run on a graphics level below the one the game was made for. The level
// comes from the render backend, in the numbering of the game's original platform (9 is
// needed).

// 1 when the backend offers level 9 or higher; otherwise shows "DirectX 9.0c down Version."
// under the caption "ERROR!!!2" and answers 0, after which start-up ends.
int CheckDirectXVersion();

// The backend's level: major and minor number and the lower-case letter. A missing backend
// answers 0.
void GetGraphicsApiVersion(int& major, int& minor, char& letter);
