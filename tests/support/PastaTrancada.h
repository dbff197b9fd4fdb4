#pragma once

#include <QByteArray>
#include <QString>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

// A folder nothing can be written into while this lives, as a folder without the right to write in
// it: by its mode for an ordinary user, by the immutable flag for root, whom no mode stops (the
// system says "Operation not permitted"). Put back as it was at the end.
class PastaTrancada
{
public:
    explicit PastaTrancada(const QString& pasta) : pasta_(pasta.toLocal8Bit())
    {
        ok_ = ::geteuid() != 0 ? ::chmod(pasta_.constData(), 0555) == 0 : imutavel(true);
    }
    ~PastaTrancada()
    {
        if (ok_ && ::geteuid() != 0)
            ::chmod(pasta_.constData(), 0755);
        else if (ok_)
            imutavel(false);
    }
    PastaTrancada(const PastaTrancada&) = delete;
    PastaTrancada& operator=(const PastaTrancada&) = delete;
    bool ok() const { return ok_; }

private:
    bool imutavel(bool sim) const
    {
        const int fd = ::open(pasta_.constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool r = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (r) {
            flags = sim ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            r = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return r;
    }

    QByteArray pasta_;
    bool ok_ = false;
};
