// Placeholder unit so the shell library has a body while its parts land.
namespace designer_shell {
int placeholder = 0;
}
