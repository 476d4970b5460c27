#pragma once
// TDBPicture: the levels of a hierarchical code described by its picture.
// The picture is an edit mask in the classic syntax ("9.99.999;0;_"): each run
// of mask characters (0 9 # L l A a C c) is one level and every literal
// between them separates two levels; the directives > < ! and the parts after
// the first ';' do not count. "9.99.999" has three levels whose accumulated
// lengths are 1, 3 and 6.
#include <QList>
#include <QString>

namespace est {

class TDBPicture {
public:
    explicit TDBPicture(const QString &picture = {});

    const QString &picture() const { return m_picture; }
    int GetTtNiveis() const { return int(m_accumulated.size()); }
    // Accumulated length of the code up to a level given as decimal text
    // ("1" .. GetTtNiveis()); "0" is 0. Throws Error for any other text.
    int TamAcNivel(const QString &level) const;

private:
    QString m_picture;
    QList<int> m_accumulated;
};

} // namespace est
