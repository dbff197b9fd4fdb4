#pragma once

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QWidget>
#include <vector>

// The appointments' two planners, drawn by hand (no planner widget ships for Qt 6 here): a day of
// ten-minute slots from 07:00 to 24:00, and a month of days whose items drag to another day.
namespace planejador {

struct Item
{
    int id = 0;
    QDateTime inicio, fim;
    QString legenda; // the day planner's caption
    QString texto;   // the summary
    QColor cor;
};

// One column of slots for one day; items whose times meet stand side by side. A drag over the
// slots selects them; a double click on an item edits it, on the free slots (or the Insert key)
// asks for a new item over the selection.
class Dia : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPrimeiraHora = 7;
    static constexpr int kSlots = (24 - kPrimeiraHora) * 6;

    explicit Dia(QWidget* parent = nullptr);

    void setDia(const QDate& d);
    QDate dia() const { return dia_; }
    void setItens(std::vector<Item> itens);
    const std::vector<Item>& itens() const { return itens_; }
    // The selected slots as start and end; the 08:00 slot when none was chosen.
    std::pair<QDateTime, QDateTime> selecao() const;
    void seleciona(int primeiro, int ultimo);
    // Where a slot and an item are drawn, for the mouse.
    QRect retanguloSlot(int slot) const;
    QRect retanguloItem(int id) const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void itemClicado(int id);
    void editar(int id);
    void inserir();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    int slotEm(int y) const;
    int itemEm(const QPoint& p) const;
    // The item's minutes from 07:00 as drawn: at least one slot, within the day shown.
    std::pair<qint64, qint64> minutos(const Item& it) const;
    // Per item: its column and the number of columns of the items whose times meet it.
    std::vector<std::pair<int, int>> colunas() const;

    QDate dia_;
    std::vector<Item> itens_;
    int selIni_ = -1, selFim_ = -1;
};

// A month from the Sunday of its first week, six weeks. A click chooses a day (and an item); a
// double click on an item edits it; an item dragged to another day is moved there; a day with
// more items than its cell shows ends in "+n", which opens it.
class Mes : public QWidget
{
    Q_OBJECT
public:
    explicit Mes(QWidget* parent = nullptr);

    void setMes(const QDate& qualquerDia);
    QDate mes() const { return mes_; }
    QDate diaSelecionado() const { return selecionado_; }
    void setDiaSelecionado(const QDate& d);
    void setItens(std::vector<Item> itens);
    const std::vector<Item>& itens() const { return itens_; }
    // The first day shown (a Sunday) and where a day and an item are drawn.
    QDate primeiroDia() const;
    QRect retanguloDia(const QDate& d) const;
    QRect retanguloItem(int id) const;
    // The items of a day its cell cannot show ("+n" in its last line; 0 when all show), and
    // where "+n" is drawn.
    int maisDoDia(const QDate& d) const;
    QRect retanguloMais(const QDate& d) const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void itemClicado(int id);
    void editar(int id);
    void movido(int id, const QDate& dia);
    // "+n" clicked: the day to open in the day planner.
    void abrirDia(const QDate& dia);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    QDate diaEm(const QPoint& p) const;
    int itemEm(const QPoint& p) const;
    int alturaCabecalho() const;
    int alturaLinha() const;
    int linhasDoDia(const QDate& d) const;
    QHash<QDate, int> porDia() const;
    std::vector<QRect> posicoes() const;

    QDate mes_, selecionado_;
    std::vector<Item> itens_;
    int arrastado_ = 0;
    QPoint origem_;
    bool arrastando_ = false;
};

} // namespace planejador
