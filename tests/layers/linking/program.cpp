// SPDX-License-Identifier: GPL-3.0-or-later
int PROGRAM_CALLS();
// Exits 0 only when whatever PROGRAM_CALLS names returns above zero.
int main() { return PROGRAM_CALLS() > 0 ? 0 : 1; }
