#pragma once

#include <QDialog>

class QLineEdit;
class QListWidget;

// "Romaneio": the numbers of the orders to load (typed or given by the desk) and the printout of
// their goods summed per product with the weight.
class TRomaneioForm : public QDialog
{
    Q_OBJECT
public:
    explicit TRomaneioForm(QWidget* parent = nullptr);

    void setNumeros(const QStringList& numeros);
    QStringList numeros() const;
    void adicionar();
    void remover();
    void imprimir();

private:
    QListWidget* lista_;
    QLineEdit* numero_;
};

// "Rota de Clientes (Posição de Entrega)": a route's clients in delivery order, rearranged by
// dragging rows by the first column and stored as positions 1..n.
class QComboBox;
class QTableWidget;
class TRotaForm : public QDialog
{
    Q_OBJECT
public:
    explicit TRotaForm(QWidget* parent = nullptr);

    void listar();
    void atualizar();
    // A row dragged from one place to another; the first column renumbered 1..n.
    void move(int de, int para);
    QComboBox* rota() const { return rota_; }
    QTableWidget* grade() const { return grade_; }

private:
    void renumera();

    QComboBox* rota_;
    QTableWidget* grade_;
};
