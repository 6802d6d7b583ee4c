#include "mainwin/ProgramMain.h"

int main(int argc, char** argv)
{
    return mainwin::RunProgram(argc, argv);
}
