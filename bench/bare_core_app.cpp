// The floor captionctl's start-up is measured against: a bare Qt core application.
#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    return QCoreApplication::arguments().size() > 99 ? 1 : 0;
}
