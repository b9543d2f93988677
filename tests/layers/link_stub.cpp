// The program each layer's link check builds: it does nothing, the link is the check.
int main() {
    return 0;
}
