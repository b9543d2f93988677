#pragma once
// The world half of one game frame: keeps the server told of the own player's movement, eases the
// scene camera toward the game camera and runs the world's update. Called once per frame by the
// scenes that show the world, after the world input.

void StepGameScene();
