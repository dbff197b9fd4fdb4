#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QListWidget;

// "OS Web - Exportação": the listed orders posted to or removed from the web portal; the ticks of
// the kinds of lines are kept in config.ini.
class TOSWebForm : public QDialog
{
    Q_OBJECT
public:
    explicit TOSWebForm(const QStringList& numeros = {}, QWidget* parent = nullptr);
    ~TOSWebForm() override;

    void postar();
    void removerDoPortal();
    QListWidget* lista() const { return lista_; }

private:
    QStringList numeros() const;

    QLineEdit* adicionar_;
    QListWidget* lista_;
    QCheckBox* produtos_;
    QCheckBox* servicos_;
    QCheckBox* historico_;
};
