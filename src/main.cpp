#include "program/ProgramMain.h"

int main(int argc, char** argv)
{
    return program::RunProgram(argc, argv);
}
