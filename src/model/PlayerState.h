// What the player is doing: only a still player takes the next input.
#pragma once

enum class PlayerState { Still, Moving, Hugging };
